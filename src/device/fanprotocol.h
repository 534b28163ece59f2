#pragma once

// What the fan and the program say to each other over USB HID, named once
// for the image builder, the transfer, the link and the simulated fans.
// Plain C++ on purpose: firmware-side test programs share it without Qt.

#include <array>
#include <cstdint>

inline constexpr std::uint16_t kFanVendorId = 0x0C45;
inline constexpr std::uint16_t kFanProductId = 0x7701;

// Every report, either way, is a report ID (always 0: the fan numbers none)
// and 8 data bytes. On the wire the ID is dropped from reads; hidapi wants
// it in front of writes.
inline constexpr int kReportDataSize = 8;
inline constexpr int kReportLength = 1 + kReportDataSize;
using Report = std::array<unsigned char, kReportLength>;

// The fan takes a download when it answers its first report with this in
// data byte 1; every later report it answers with an echo.
inline constexpr unsigned char kDownloadAccepted = 0xA1;
// Written into data byte 1 of the latest answer before each report goes
// out, so an answer to an earlier report is not taken for this one's.
inline constexpr unsigned char kSentMark = 0xFF;

// The image is a run of 128-byte records: one per row in play, then an end
// record when fewer than seven rows are in play. Every record starts with
// the same two bytes.
inline constexpr int kImageRecordSize = 128;
inline constexpr int kRecordHeaderSize = 8;
inline constexpr unsigned char kRecordMark[2] = {0xA0, 0x10};
inline constexpr int kEndRecordBelowRows = 7;
inline constexpr unsigned char kEndRecordEffect = 0xFF; // byte 2 of an end record
inline constexpr unsigned char kEndRecordFill = 0xFF;   // bytes 4..127 of an end record
inline constexpr int kMaxImageSize = 8 * kImageRecordSize;
inline constexpr int kMaxImageReports = kMaxImageSize / kReportDataSize;

// Added to a record's row byte for its rotation.
inline constexpr unsigned char kTurnCodeClockwise = 0xC0;
inline constexpr unsigned char kTurnCodeCounterclockwise = 0x60;

constexpr bool IsRecordHeader(const unsigned char *data, int size)
{
    return size >= 2 && data[0] == kRecordMark[0] && data[1] == kRecordMark[1];
}
