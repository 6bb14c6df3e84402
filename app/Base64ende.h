#pragma once
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <memory>

// Standard Base64 (RFC 4648 alphabet, "=" padding) on one unbroken line.
// Decoding is strict: the length must be a multiple of 4, every character must
// be in the alphabet, and "=" may stand only as the last one or two characters
// of the last group (when the third is "=", the fourth is not looked at).
// Whitespace is not skipped. Bad input gives no partial output.
namespace fx {

// 4 * ceil(n / 3).
std::size_t CalcEncodedSize(std::size_t n);
// 0 when n is 0 or not a multiple of 4; else 3n/4 less the padding.
std::size_t CalcDecodedSize(const char* text, std::size_t n);

// Writes CalcEncodedSize(n) characters, no terminator.
void Base64Encode(const void* source, std::size_t n, char* dest);
// Writes CalcDecodedSize(source, n) bytes; false (and nothing written) on bad input.
bool Base64Decode(const char* source, std::size_t n, void* dest);

QByteArray Base64Encode(const QByteArray& bytes);
// Empty on bad input.
QByteArray Base64Decode(const QByteArray& text);

void Base64Encode(const QByteArray& bytes, QByteArray& out);
void Base64Decode(const QByteArray& text, QByteArray& out);

// Zero-terminated forms: the result is a new zero-terminated buffer; on bad
// input its first character is the terminator.
void Base64Encode(const char* text, std::unique_ptr<char[]>& out);
void Base64Decode(const char* text, std::unique_ptr<char[]>& out);

// The stored output folder (registry value outPath): the Base64 of the
// folder's GBK bytes, as earlier versions of the client stored it, so values
// written by either read back the same. Characters GBK cannot hold do not
// survive the trip.
QString Base64EncodeFolder(const QString& folder);
QString Base64DecodeFolder(const QString& stored);

} // namespace fx
