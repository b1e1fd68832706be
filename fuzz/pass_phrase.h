// pass_phrase.h -- the pass phrase of the encrypted fuzz seeds (a test value, not a secret).
#ifndef M2T_FUZZ_PASS_PHRASE_H
#define M2T_FUZZ_PASS_PHRASE_H

namespace fuzz {

inline constexpr const char *kFuzzPassPhrase = "fuzzing pass phrase";

}  // namespace fuzz

#endif  // M2T_FUZZ_PASS_PHRASE_H
