#include "core/data/TamanhosColunas.h"

#include <gtest/gtest.h>

namespace {

// The sizes as the two schema files give them: local names in upper case,
// central ones in lower case, and no size for a column without a character
// limit or one the schemas do not have.
TEST(TamanhosColunas, EachTextColumnAsItsSchemaDeclaresIt)
{
  const struct {
    const char16_t *coluna;
    int tamanho;
  } casos[] = {
      {u"SETOR.DES_SETOR", 60},         {u"acao_setor.des_setor", 30},    {u"usuario.des_e_mail", 50},
      {u"usuario.idt_status", 1},       {u"PERFIL.DES_PERFIL", 15},       {u"LINK_ACAO.LINK_ACAO", 255},
      {u"alteracao_banco.des_sql", 0},  {u"COTACAO.VLR_FECHAMENTO", 0},   {u"COTACAO.DAT_ACAO", 0},
      {u"setor.des_setor", 0},          {u"SETOR.NAO_EXISTE", 0},         {u"DES_SETOR", 0},
  };
  for (const auto &c : casos)
    EXPECT_EQ(TamanhoColuna(QStringView(c.coluna)), c.tamanho) << QString::fromUtf16(c.coluna).toStdString();
}

TEST(TamanhosColunas, ATextBoundForSeveralColumnsFitsTheNarrowest)
{
  EXPECT_EQ(TamanhoColunas({u"LINK_ACAO.DES_LINK_ACAO", u"link_acao.des_link_acao"}), 30);
  EXPECT_EQ(TamanhoColunas({u"alteracao_banco.des_sql", u"SETOR.DES_SETOR"}), 60);
  EXPECT_EQ(TamanhoColunas({u"alteracao_banco.des_sql"}), 0);
  EXPECT_TRUE(CabeNaColuna(QString(60, u'Á'), u"SETOR.DES_SETOR"));
  EXPECT_FALSE(CabeNaColuna(QString(61, u'A'), u"SETOR.DES_SETOR"));
  EXPECT_TRUE(CabeNaColuna(QString(70000, u'A'), u"alteracao_banco.des_sql"));
}

}  // namespace
