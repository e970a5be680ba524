// The golden lists' hash: known answers, input in pieces, both kinds of
// rounds, and a frame's RGB digest.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "outputs/sha256.hpp"

TEST(Sha256, KnownAnswers) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
  };
  for (const auto& [text, digest] : cases) {
    Sha256 s;
    s.add(text.data(), text.size());
    EXPECT_EQ(s.hex(), digest) << text;
  }
  Sha256 split, whole;  // fed in uneven pieces, the same digest
  std::string million(1000000, 'a');
  for (size_t at = 0; at < million.size(); at += 777) split.add(million.data() + at, std::min<size_t>(777, million.size() - at));
  whole.add(million.data(), million.size());
  const std::string d = whole.hex();
  EXPECT_EQ(d, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  EXPECT_EQ(split.hex(), d);
}

// The processor's SHA rounds, where it has them, and the portable ones agree
// on inputs of every length round a block's.
TEST(Sha256, BothRoundsAgree) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += char(i * 131 + 7);
  for (size_t n = 0; n <= text.size(); ++n) {
    Sha256 portable(false), fast;
    portable.add(text.data(), n);
    fast.add(text.data(), n);
    ASSERT_EQ(fast.hex(), portable.hex()) << n << " bytes";
  }
}

TEST(Sha256, FrameDigestIsOfTheRgbBytes) {
  const uint32_t pixels[3] = {0xFF616263u, 0x00646566u, 0x12676869u};  // "abcdefghi"
  Sha256 s;
  s.add("abcdefghi", 9);
  EXPECT_EQ(sha256_rgb_hex(pixels, 3), s.hex());
  std::string rgb;
  std::vector<uint32_t> many(200);
  for (size_t i = 0; i < many.size(); ++i) {
    many[i] = uint32_t(i * 2654435761u);
    rgb += {char(many[i] >> 16), char(many[i] >> 8), char(many[i])};
  }
  Sha256 t;
  t.add(rgb.data(), rgb.size());
  EXPECT_EQ(sha256_rgb_hex(many.data(), many.size()), t.hex());
}
