/*
 * Checks how typed keys gather into a word, which keys count, and which row a word finds. Time is
 * a variable read through a lambda, so each step sets the clock before it sends a key or asks for
 * the word, and no test has to wait.
 */
#include "registers/common/DigitacaoGrade.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A key released at a moment (ms), or the timer asking for the word then.
struct Passo {
  int64_t ms;
  int tecla;           // 0: the timer fires
  const char *espera;  // the word the timer gets (timer steps only)
};

TEST(DigitacaoGrade, WordsFormWhileTheTypingGoesOnAndEndAfterAPause)
{
  struct Caso {
    const char *onde;
    std::vector<Passo> passos;
  };
  // The pause runs from the last key taken: with E at 100, asking at 600 gives nothing, 850 is
  // exactly 750 later and gives PE, and 2000 gives nothing because the word was already handed
  // out.
  const Caso casos[] = {
      {"P and E quickly form one word", {{0, 'P', nullptr}, {100, 'E', nullptr}, {850, 0, "PE"}}},
      {"the timer before the pause is over keeps the word",
       {{0, 'P', nullptr}, {100, 'E', nullptr}, {600, 0, ""}, {850, 0, "PE"}, {2000, 0, ""}}},
      {"a pause of more than 750 ms starts a new word, even with the timer late",
       {{0, 'P', nullptr}, {800, 'E', nullptr}, {1600, 0, "E"}}},
      {"digits count; other keys are ignored",
       {{0, '3', nullptr}, {10, Qt::Key_Space, nullptr}, {20, ':', nullptr}, {30, '@', nullptr},
        {40, Qt::Key_F1, nullptr}, {50, 'a', nullptr}, {60, 'Z', nullptr}, {900, 0, "3Z"}}},
      {"nothing typed", {{1000, 0, ""}}},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.onde);
    int64_t agora = 0;
    TDigitacaoGrade d([&] { return agora; });
    for (const Passo &p : c.passos) {
      agora = p.ms;
      if (p.tecla)
        d.Tecla(p.tecla);
      else
        EXPECT_EQ(d.Conclui(), QString::fromLatin1(p.espera)) << "at " << p.ms << " ms";
    }
  }
}

TEST(DigitacaoGrade, TakesOnlyDigitsAndLetters)
{
  TDigitacaoGrade d([] { return int64_t(0); });
  for (int tecla = 0; tecla < 0x200; ++tecla) {
    const bool esperado = (tecla >= '0' && tecla <= '9') || (tecla >= 'A' && tecla <= 'Z');
    EXPECT_EQ(d.Tecla(tecla), esperado) << tecla;
  }
}

TEST(DigitacaoGrade, FindsTheFirstTextBeginningWithTheWordInPlainAscii)
{
  const QStringList textos = {QStringLiteral("ABEV3"), QStringLiteral("PEAB3"), QStringLiteral("PETR4"),
                              QStringLiteral(" PFRM3"), QStringLiteral("ÉTICA11")};
  struct Caso {
    const char *palavra;
    int linha;
  };
  // PE stops at row 1 though PETR4 also fits; PF is found behind a leading blank, ETI matches the
  // accented É, and BEV finds nothing because it stands inside ABEV3, not at its beginning.
  const Caso casos[] = {{"PE", 1}, {"PET", 2}, {"P", 1}, {"PF", 3}, {"ETI", 4}, {"X", -1}, {"", -1}, {"BEV", -1}};
  for (const Caso &c : casos)
    EXPECT_EQ(TDigitacaoGrade::Localiza(textos, QString::fromLatin1(c.palavra)), c.linha) << c.palavra;
}

}  // namespace
