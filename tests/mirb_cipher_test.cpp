// Encrypted databases: the feedback mode against OpenSSL's own CFB, keys from pass phrases, salts,
// and reading files built byte by byte in the encrypted layout.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "mirb/cipher/cipher.h"
#include "mirb/mirb.h"
#include "tests/support/encrypted_db.h"
#include "tests/support/temp_dir.h"

namespace {

using testdb::file_bytes;

using mirb::Cipher;

// Fixed rather than drawn at random, so that expected bytes can be computed: the same 16 bytes
// serve as salt for Cipher and as initialization vector for OpenSSL.
const unsigned char kSalt[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// Opens `path` with its family, read-only, deciphered with `pass`; the handle, or -1.
int open_encrypted(const std::string &path, const char *pass) {
  // The library takes an array of writable char pointers, so the const path is copied into a local
  // string first. A null pass is handed on as it is, which is how the missing pass phrase is
  // tested.
  std::string name = path;
  char *names[] = {name.data()};
  return mirb_open_many_aes(names, 1, pass);
}

// Enciphers a copy of plain in consecutive calls, one per segment, with a single Cipher, so the
// feedback register carries over from call to call. The segments must not add up to more than
// plain.size(); bytes after the last segment would stay plain.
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
  // The phrase "key" written out as the cipher expands it: five repeats give 15 bytes and a final
  // 'k' the 16th. OpenSSL takes the raw key and does no such expansion.
  const unsigned char key[16] = {'k', 'e', 'y', 'k', 'e', 'y', 'k', 'e',
                                 'y', 'k', 'e', 'y', 'k', 'e', 'y', 'k'};
  std::vector<unsigned char> expected(64);
  EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
  int n = 0;
  EVP_EncryptInit_ex(ctx, EVP_aes_128_cfb128(), nullptr, key, kSalt);
  EVP_EncryptUpdate(ctx, expected.data(), &n, plain.data(), 64);
  EVP_CIPHER_CTX_free(ctx);
  EXPECT_EQ(enciphered("key", plain, {64}), expected);
  // The cut at 16 falls on a block boundary, so the register holds the same ciphertext block as in
  // an uncut run and the output does not change.
  EXPECT_EQ(enciphered("key", plain, {16, 48}), expected);
}

TEST(Cipher, KeysFromPassPhrases) {
  std::vector<unsigned char> plain(40, 0x5A);
  // Three characters repeat to 16 as five times "abc" plus "a". The 40 bytes are two full blocks
  // and an 8-byte final part, so both paths of the cipher are compared.
  EXPECT_EQ(enciphered("abc", plain, {40}), enciphered("abcabcabcabcabca", plain, {40}));
  EXPECT_EQ(enciphered("0123456789abcdefXYZW", plain, {40}),
            enciphered("0123456789abcdef", plain, {40}));
  // Guards the two equalities above: they would also hold if the phrase had no influence on the
  // output.
  EXPECT_NE(enciphered("abd", plain, {40}), enciphered("abc", plain, {40}));
}

TEST(Cipher, SegmentsDecipherWithTheSameSegments) {
  std::vector<unsigned char> plain(100);
  std::iota(plain.begin(), plain.end(), 1);
  // Adds up to the 100 bytes of plain. The sizes cover parts shorter than a block, exactly one
  // block (16), and blocks with a remainder (33 = 2 blocks + 1 byte, 37 = 2 blocks + 5 bytes).
  const std::vector<size_t> segments = {8, 1, 1, 4, 16, 33, 37};
  std::vector<unsigned char> data = enciphered("pass", plain, segments);
  // A final part shifts the register by its length, so other segments give other bytes.
  EXPECT_NE(data, enciphered("pass", plain, {100}));
  // Deciphering needs a new Cipher with the salt loaded again, because the register must start
  // where it started for enciphering; the used one has moved on by 100 bytes.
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
  // The flag is global to the process, so it is set back below before the comparison and later
  // tests get the usual source again. The two calls follow each other directly, so a fallback
  // seeded from a coarse clock alone would give equal salts.
  mirb::g_use_urandom = false;
  get_salt(a);
  get_salt(b);
  mirb::g_use_urandom = true;
  EXPECT_NE(std::memcmp(a, b, 16), 0);
}

// Reads a file put together by the test support code instead of the library's own writer, so an
// error made alike in writing and reading cannot cancel out. SetUp builds a new file for each
// test.
class EncryptedReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testdb::EncryptedFile f("abc", kSalt);
    f.data<int32_t>("/", "x", 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});  // 2 blocks + 8 bytes
    f.data<double>("/d", "y", 10, {0.5, -1.25, 3e100});
    f.data<int16_t>("/d", "z", 2, {-7});
    // A link stores its target as text, here the 4 characters "../x". Seen from /d this leads to
    // /x, so reading /d/l gives the integers of /x.
    std::string target = "../x";
    f.data<char>("/d", "l", 11, std::vector<char>(target.begin(), target.end()));
    f.finish();
    f.save(dir / "enc");
  }
  // Runs after a failed ASSERT too, and before dir is destroyed, so handles that a test leaves
  // open are dealt with while the directory object still exists.
  void TearDown() override { free_all_mirb(); }
  int open(const char *pass) { return open_encrypted(dir / "enc", pass); }
  testdb::TempDir dir;
};

// A table entry whose element stream would end beyond any file position reads nothing, whichever
// element is asked for (its cipher blocks cannot even be located).
TEST(EncryptedBoundsTest, ClaimedStreamBeyondAnyPositionReadsNothing) {
  testdb::TempDir dir;
  testdb::EncryptedFile f("abc", kSalt);
  f.data<int32_t>("/", "x", 3, {1, 2, 3});
  // With 4-byte elements the claim is INT64_MAX - 3 bytes. That product still fits in 64 bits, but
  // adding the position where the elements start overflows, so a check of the product alone would
  // miss it.
  f.claim_count(INT64_MAX / 4);
  f.finish();
  f.save(dir / "enc");
  const int h = open_encrypted(dir / "enc", "abc");
  ASSERT_GE(h, 0);
  // The first, a middle and the last claimed element. Element 0 is really in the file, yet it must
  // give 0 as well.
  for (int64_t offset : {int64_t{0}, INT64_MAX / 8, INT64_MAX / 4 - 1}) {
    int32_t value = 0;
    EXPECT_EQ(mirb_read(h, 12, "/x", offset, 1, &value), 0) << offset;
  }
  free_all_mirb();
}

TEST_F(EncryptedReadTest, EverySliceEqualsThePlainValues) {
  int h = open("abc");
  ASSERT_GE(h, 0);
  // A 16-byte block holds four of these integers, so the offsets start reads at a block's
  // beginning, inside a block, in the 8-byte final part (8 and 9) and just past the end (10).
  for (int64_t offset = 0; offset <= 10; ++offset) {
    for (int64_t count = 0; count <= 11; ++count) {
      int32_t values[12] = {};
      // Reads are cut at the end of the variable: offset 7 with count 11 gives min(11, 3) = 3
      // elements, the values 8, 9 and 10. At offset 10 the result is 0, not an error.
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
    // Stored as a double and converted to float on reading. The comparison can be exact because
    // -1.25 has an exact float representation.
    EXPECT_EQ(mirb_read(h, 18, "/d/y", 1, 1, &y4), 1);
    EXPECT_EQ(y4, -1.25f);
    int32_t z = 0;
    // Two stored bytes widened to four: the sign has to survive the conversion. The variable is
    // shorter than one cipher block, so it consists of a final part alone.
    EXPECT_EQ(mirb_read(h, 12, "/d/z", 0, 1, &z), 1);
    EXPECT_EQ(z, -7);
    int32_t x = 0;
    EXPECT_EQ(mirb_read(h, 12, "/d/l", 9, 1, &x), 1);  // the link leads to /x
    EXPECT_EQ(x, 10);
    int type;
    int64_t length;
    // Unlike mirb_read, this query does not follow the link: it reports type 11 and the length of
    // the target text, 4, not the ten integers of /x.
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

class EncryptedWriteTest : public ::testing::Test {
 protected:
  void TearDown() override { free_all_mirb(); }
  testdb::TempDir dir;
};

TEST_F(EncryptedWriteTest, RoundTripsWithShortExactAndLongPhrases) {
  const std::vector<std::pair<const char *, const char *>> phrases = {
      {"abc", "abcabcabcabcabca"},  // a short phrase is repeated to 16 characters
      {"0123456789abcdef", "0123456789abcdef"},
      {"0123456789abcdefGHIJ", "0123456789abcdefXXXX"},  // only the first 16 count
  };
  for (const auto &[writer_phrase, reader_phrase] : phrases) {
    SCOPED_TRACE(writer_phrase);
    // The rounds share one name; opening with WRITEONLY starts the file anew, so nothing
    // enciphered with the previous phrase remains.
    std::string name = dir / "db";
    int w = mirb_open_aes(name.c_str(), WRITEONLY, writer_phrase);
    ASSERT_GE(w, 0);
    std::vector<int32_t> ids = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::vector<double> times = {0.5, 1.5};
    EXPECT_EQ(mirb_write(w, 12, "/nodout/metadata/ids", 10, ids.data()), 10);
    EXPECT_EQ(mirb_write(w, 19, "/nodout/d000001/time", 1, &times[0]), 1);
    EXPECT_EQ(mirb_write(w, 19, "", 1, &times[1]), 1);  // appended: the header is rewritten
    EXPECT_EQ(mirb_flush(w), 0);
    EXPECT_EQ(mirb_write(w, 1, "/title", 5, "hello"), 5);
    // The target is relative to the link's own directory, /nodout, and so leads to
    // /nodout/metadata/ids. The slices read through /nodout/l below are therefore the ten ids.
    EXPECT_EQ(mirb_write(w, 11, "/nodout/l", 12, "metadata/ids"), 12);
    EXPECT_EQ(mirb_close(w), 1);

    int r = open_encrypted(name, reader_phrase);
    ASSERT_GE(r, 0);
    for (int64_t offset = 0; offset <= 10; ++offset)
      for (int64_t count = 1; count <= 10; ++count) {
        int32_t got[10] = {};
        int64_t expected = std::min<int64_t>(count, 10 - offset);
        ASSERT_EQ(mirb_read(r, 12, "/nodout/l", offset, count, got), expected);
        for (int64_t i = 0; i < expected; ++i) ASSERT_EQ(got[i], offset + i + 1);
      }
    double t[2] = {};
    // The two separate writes, the second with an empty name, come back as one variable of two
    // elements.
    EXPECT_EQ(mirb_read(r, 19, "/nodout/d000001/time", 0, 2, t), 2);
    EXPECT_EQ(t[1], 1.5);
    char title[6] = {};
    EXPECT_EQ(mirb_read(r, 1, "/title", 0, 5, title), 5);
    EXPECT_STREQ(title, "hello");
    mirb_close(r);
    EXPECT_EQ(open_encrypted(name, "wrong phrase"), -1);
    EXPECT_EQ(*_mirb_errno(), 8);
  }
}

TEST_F(EncryptedWriteTest, UnflushedPiecesFormOneCipherSegment) {
  // 10 + 10 bytes appended without a flush are enciphered as one 20-byte segment (a full block
  // and a 4-byte final part), exactly as one write of all 20 would be after the same salt.
  const char twenty[] = "abcdefghijklmnopqrst";
  std::string name = dir / "pieces";
  int w = mirb_open_salt(name.c_str(), WRITEONLY, "phrase", kSalt);
  EXPECT_EQ(mirb_write(w, 1, "x", 10, twenty), 10);
  EXPECT_EQ(mirb_write(w, 1, "", 10, twenty + 10), 10);
  EXPECT_EQ(mirb_close(w), 1);
  std::vector<unsigned char> bytes = file_bytes(name);
  const size_t data = 24 + 33 + 26;  // header, chain head, CD "/"
  // Position of the first enciphered element: 83 + 44 = 127. The last 16 of the 44 bytes are the
  // variable's own salt, at 111 to 126, which is loaded below. A change to the record layout has
  // to be followed here.
  const size_t elements = data + 16 + 8 + 1 + 1 + 1 + 1 + 16;
  ASSERT_GT(bytes.size(), elements + 20);
  Cipher c("phrase");
  c.load_salt(bytes.data() + elements - 16);
  // One call over all 20 bytes restores the text only if the writer also used one segment. Two
  // segments of 10 would have shifted the register by 10 after the first, and the rest would come
  // out garbled.
  c.decipher(bytes.data() + elements, 20);
  EXPECT_EQ(std::string(bytes.begin() + elements, bytes.begin() + elements + 20), twenty);
  int r = open_encrypted(name, "phrase");
  char got[21] = {};
  EXPECT_EQ(mirb_read(r, 1, "/x", 0, 20, got), 20);
  EXPECT_STREQ(got, twenty);
}

// A read takes over the cipher register and puts out the bytes held back, so an enciphered
// variable cannot take more elements after it: the empty-name write is refused, not garbled.
TEST_F(EncryptedWriteTest, AppendingAfterAReadIsRefused) {
  const std::string name = dir / "db";
  int w = mirb_open_aes(name.c_str(), WRITEREAD, "phrase");
  ASSERT_GE(w, 0);
  const int32_t values[] = {1, 2, 3, 4};
  int32_t got[4] = {};
  ASSERT_EQ(mirb_write(w, 12, "x", 2, values), 2);
  ASSERT_EQ(mirb_read(w, 12, "x", 0, 2, got), 2);
  EXPECT_EQ(mirb_write(w, 12, "", 2, values + 2), -1);
  EXPECT_EQ(*_mirb_errno(), 9);
  EXPECT_EQ(mirb_close(w), 1);
  int r = open_encrypted(name, "phrase");
  ASSERT_GE(r, 0);
  // Four elements are asked for and two come back: the refused write left no trace in the file,
  // and the two written before the read are intact.
  EXPECT_EQ(mirb_read(r, 12, "/x", 0, 4, got), 2);
  EXPECT_EQ(got[0], 1);
  EXPECT_EQ(got[1], 2);
}

TEST_F(EncryptedWriteTest, FileStartsWithTheGivenSaltAndAPlainOpenWritesPlain) {
  std::string name = dir / "salted";
  int w = mirb_open_salt(name.c_str(), WRITEONLY, "phrase", kSalt);
  mirb_close(w);
  std::vector<unsigned char> bytes = file_bytes(name);
  ASSERT_GE(bytes.size(), 24u);
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 16),
            std::vector<unsigned char>(kSalt, kSalt + 16));
  EXPECT_NE(bytes[16], 8);  // the header is enciphered
  // Without a pass phrase the salt is ignored: the file is plain and its header starts at byte 0
  // with the 8 that is enciphered at byte 16 above.
  w = mirb_open_salt(name.c_str(), WRITEONLY, nullptr, kSalt);
  mirb_close(w);
  EXPECT_EQ(file_bytes(name)[0], 8);
}

TEST_F(EncryptedWriteTest, FamilySplitByMaximumSizeReadsBack) {
  std::string name = dir / "fam";
  int w = mirb_open_aes(name.c_str(), WRITEONLY, "family");
  ASSERT_GE(w, 0);
  // Each variable takes 40000 bytes, so the five together need 200000 and cannot fit in one member
  // of 100000.
  ASSERT_EQ(mirb_setmaxsize(w, 100000), 1);
  std::vector<float> values(10000);
  for (int v = 0; v < 5; ++v) {
    // Each variable has its own range of values, so data from the wrong member would show. The
    // largest, 409999, is below 2^24 and thus exact as a float.
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(v * 100000 + i);
    std::string var = "/d/v" + std::to_string(v);
    ASSERT_EQ(mirb_write(w, 18, var.c_str(), 10000, values.data()), 10000);
  }
  EXPECT_GT(mirb_filenum(w), 0);
  EXPECT_EQ(mirb_close(w), 1);
  int r = open_encrypted(name, "family");
  ASSERT_GE(r, 0);
  for (int v = 0; v < 5; ++v) {
    std::string var = "/d/v" + std::to_string(v);
    float got[3];
    // The last three elements start at byte 39988, inside the variable's last cipher block, so the
    // read has to pick up the register in the middle of the stream.
    ASSERT_EQ(mirb_read(r, 18, var.c_str(), 9997, 3, got), 3);
    EXPECT_EQ(got[2], static_cast<float>(v * 100000 + 9999));
  }
}

TEST_F(EncryptedWriteTest, ContinuingAnEncryptedFileInModeTwo) {
  std::string name = dir / "more";
  int w = mirb_open_aes(name.c_str(), WRITEONLY, "again");
  int32_t one = 1, two = 2;
  mirb_write(w, 12, "/a", 1, &one);
  mirb_close(w);
  // READWRITE keeps what the file holds, where WRITEONLY would start it anew; the phrase must be
  // the one it was written with.
  w = mirb_open_aes(name.c_str(), READWRITE, "again");
  ASSERT_GE(w, 0);
  EXPECT_EQ(mirb_write(w, 12, "/b", 1, &two), 1);
  int32_t back = 0;
  // The read comes between writing /b and closing the file, and must not disturb /b, which is
  // checked through a new handle below.
  EXPECT_EQ(mirb_read(w, 12, "/a", 0, 1, &back), 1);  // read while writing
  EXPECT_EQ(back, 1);
  EXPECT_EQ(mirb_close(w), 1);
  int r = open_encrypted(name, "again");
  EXPECT_EQ(mirb_read(r, 12, "/b", 0, 1, &back), 1);
  EXPECT_EQ(back, 2);
  EXPECT_EQ(mirb_read(r, 12, "/a", 0, 1, &back), 1);
  EXPECT_EQ(back, 1);
}

}  // namespace
