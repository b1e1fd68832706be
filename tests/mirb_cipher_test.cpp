// Encrypted databases: the feedback mode against OpenSSL's own CFB, keys from pass phrases, salts,
// and reading files built byte by byte in the encrypted layout.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "mirb/cipher.h"
#include "mirb/mirb.h"
#include "tests/support/encrypted_db.h"
#include "tests/support/temp_dir.h"

namespace {

using mirb::Cipher;

const unsigned char kSalt[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

std::vector<unsigned char> enciphered(const char *pass, const std::vector<unsigned char> &plain,
                                      const std::vector<size_t> &segments) {
  Cipher c(pass);
  c.load_salt(kSalt);
  std::vector<unsigned char> data = plain;
  size_t at = 0;
  for (size_t n : segments) {
    c.encipher(data.data() + at, n);
    at += n;
  }
  return data;
}

TEST(Cipher, FullBlocksAreStandardCfb128) {
  std::vector<unsigned char> plain(64);
  std::iota(plain.begin(), plain.end(), 7);
  const unsigned char key[16] = {'k', 'e', 'y', 'k', 'e', 'y', 'k', 'e',
                                 'y', 'k', 'e', 'y', 'k', 'e', 'y', 'k'};
  std::vector<unsigned char> expected(64);
  EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
  int n = 0;
  EVP_EncryptInit_ex(ctx, EVP_aes_128_cfb128(), nullptr, key, kSalt);
  EVP_EncryptUpdate(ctx, expected.data(), &n, plain.data(), 64);
  EVP_CIPHER_CTX_free(ctx);
  EXPECT_EQ(enciphered("key", plain, {64}), expected);
  EXPECT_EQ(enciphered("key", plain, {16, 48}), expected);
}

TEST(Cipher, KeysFromPassPhrases) {
  std::vector<unsigned char> plain(40, 0x5A);
  EXPECT_EQ(enciphered("abc", plain, {40}), enciphered("abcabcabcabcabca", plain, {40}));
  EXPECT_EQ(enciphered("0123456789abcdefXYZW", plain, {40}),
            enciphered("0123456789abcdef", plain, {40}));
  EXPECT_NE(enciphered("abd", plain, {40}), enciphered("abc", plain, {40}));
}

TEST(Cipher, SegmentsDecipherWithTheSameSegments) {
  std::vector<unsigned char> plain(100);
  std::iota(plain.begin(), plain.end(), 1);
  const std::vector<size_t> segments = {8, 1, 1, 4, 16, 33, 37};
  std::vector<unsigned char> data = enciphered("pass", plain, segments);
  // A final part shifts the register by its length, so other segments give other bytes.
  EXPECT_NE(data, enciphered("pass", plain, {100}));
  Cipher c("pass");
  c.load_salt(kSalt);
  size_t at = 0;
  for (size_t n : segments) {
    c.decipher(data.data() + at, n);
    at += n;
  }
  EXPECT_EQ(data, plain);
}

TEST(Salt, FreshEachTimeAlsoWithoutUrandom) {
  unsigned char a[16], b[16];
  get_salt(a);
  get_salt(b);
  EXPECT_NE(std::memcmp(a, b, 16), 0);
  mirb::g_use_urandom = false;
  get_salt(a);
  get_salt(b);
  mirb::g_use_urandom = true;
  EXPECT_NE(std::memcmp(a, b, 16), 0);
}

class EncryptedReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testdb::EncryptedFile f("abc", kSalt);
    f.data<int32_t>("/", "x", 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});  // 2 blocks + 8 bytes
    f.data<double>("/d", "y", 10, {0.5, -1.25, 3e100});
    f.data<int16_t>("/d", "z", 2, {-7});
    std::string target = "../x";
    f.data<char>("/d", "l", 11, std::vector<char>(target.begin(), target.end()));
    f.finish();
    f.save(dir / "enc");
  }
  void TearDown() override { free_all_mirb(); }
  int open(const char *pass) {
    std::string name = dir / "enc";
    char *names[] = {name.data()};
    return mirb_open_many_aes(names, 1, pass);
  }
  testdb::TempDir dir;
};

TEST_F(EncryptedReadTest, EverySliceEqualsThePlainValues) {
  int h = open("abc");
  ASSERT_GE(h, 0);
  for (int64_t offset = 0; offset <= 10; ++offset) {
    for (int64_t count = 0; count <= 11; ++count) {
      int32_t values[12] = {};
      int64_t expected = std::min<int64_t>(count, 10 - offset);
      ASSERT_EQ(mirb_read(h, 12, "/x", offset, count, values), expected) << offset << " " << count;
      for (int64_t i = 0; i < expected; ++i) EXPECT_EQ(values[i], offset + i + 1);
      int64_t wide[12] = {};  // converted on the way
      ASSERT_EQ(mirb_read(h, 14, "/x", offset, count, wide), expected);
      for (int64_t i = 0; i < expected; ++i) EXPECT_EQ(wide[i], offset + i + 1);
    }
  }
}

TEST_F(EncryptedReadTest, TypesDirectoriesAndLinks) {
  for (const char *pass : {"abc", "abcabcabcabcabca"}) {
    int h = open(pass);
    ASSERT_GE(h, 0) << pass;
    double y[3];
    EXPECT_EQ(mirb_read(h, 19, "/d/y", 0, 3, y), 3);
    EXPECT_EQ(y[2], 3e100);
    float y4;
    EXPECT_EQ(mirb_read(h, 18, "/d/y", 1, 1, &y4), 1);
    EXPECT_EQ(y4, -1.25f);
    int32_t z = 0;
    EXPECT_EQ(mirb_read(h, 12, "/d/z", 0, 1, &z), 1);
    EXPECT_EQ(z, -7);
    int32_t x = 0;
    EXPECT_EQ(mirb_read(h, 12, "/d/l", 9, 1, &x), 1);  // the link leads to /x
    EXPECT_EQ(x, 10);
    int type;
    int64_t length;
    mirb_lquery(h, "/d/l", &type, &length);
    EXPECT_EQ(type, 11);
    EXPECT_EQ(length, 4);
    mirb_close(h);
  }
}

TEST_F(EncryptedReadTest, WrongOrMissingPassPhraseFailsToOpen) {
  EXPECT_EQ(open("abd"), -1);
  EXPECT_EQ(*_mirb_errno(), 8);
  EXPECT_EQ(open(nullptr), -1);
  EXPECT_EQ(*_mirb_errno(), 8);
}

}  // namespace
