#pragma once
// Data.Serialize.Text: the binary wire form of strict and lazy text.
//
// A text is its UTF-8 bytes in the byte-string form: the byte count (8 bytes, signed,
// big-endian), then the bytes. Strict and lazy texts with the same characters give the same
// bytes. A strict text is decoded when the parser reads it: bytes that are not UTF-8 fail the
// parse with "Failed reading: " and the decoding message (the bytes count as consumed). A lazy
// text is decoded when its chunk is first used, which throws platform::UnicodeException then.
#include "Data/Serialize.hpp"
#include "Platform/ByteBuilder.hpp"
#include "Platform/LazyText.hpp"
#include "Platform/Text.hpp"

namespace data::serialize::text {

// The text of UTF-8 bytes; throws platform::UnicodeException at the first invalid sequence.
platform::Text decodeUtf8(const platform::ByteString& bytes);
// A lazy text whose one chunk is decoded from the bytes when first used.
platform::LazyText decodeUtf8Lazy(const platform::LazyByteString& bytes);

void writeText(platform::ByteBuilder& out, const platform::Text& t);
void writeLazyText(platform::ByteBuilder& out, const platform::LazyText& t);
Get<platform::Text> getText();
Get<platform::LazyText> getLazyText();

}  // namespace data::serialize::text

namespace data::serialize {

template <>
struct SerializeInstance<platform::Text> {
  static void write(platform::ByteBuilder& out, const platform::Text& t) { text::writeText(out, t); }
  static Get<platform::Text> get() { return text::getText(); }
};

template <>
struct SerializeInstance<platform::LazyText> {
  static void write(platform::ByteBuilder& out, const platform::LazyText& t) { text::writeLazyText(out, t); }
  static Get<platform::LazyText> get() { return text::getLazyText(); }
};

}  // namespace data::serialize
