#pragma once
// Unsaved work typed on the register screens, as a user leaves it before
// closing: the steps the Esc and close-box tests share.

#include "core/session/Usuario.h"
#include "registers/AlteraBanco.h"
#include "registers/LinksAcoes.h"
#include "registers/Setores.h"
#include "tests/support/NaTela.h"

#include <QDialog>
#include <QPushButton>
#include <QString>

// A new sector typed, not yet included.
inline void IncluiSetorDigitado(QDialog &d, const QString &nome)
{
  auto &f = static_cast<TfrmSetores &>(d);
  f.Botao(QStringLiteral("Inc"))->click();
  DigitaCampo(f.editDesSetor(), nome);
}

// Sector `de` found and renamed `para`, not yet stored.
inline void AlteraSetorDigitado(QDialog &d, const QString &de, const QString &para)
{
  auto &f = static_cast<TfrmSetores &>(d);
  DigitaCampo(f.editDesSetor(), de);
  f.Botao(QStringLiteral("Sel"))->click();
  DigitaCampo(f.editDesSetor(), para);
}

// A new link "Gráficos" typed, not yet included.
inline void IncluiLinkDigitado(QDialog &d)
{
  auto &f = static_cast<TfrmLinksAcoes &>(d);
  f.Botao(QStringLiteral("Inc"))->click();
  const char16_t *textos[] = {u"Gráficos", u"https://graficos/COD_ACAO", u"GRÁFICO", u"NÃO"};
  for (int i = 0; i < 4; ++i)
    DigitaCampo(f.Campo(i), QString::fromUtf16(textos[i]));
}

// The script the change-scripts tests type, and typing it on a new record.
inline const QString ScriptDigitado = QStringLiteral("update ACAO set DES_ACAO = 'X';");
inline void IncluiScriptDigitado(QDialog &d)
{
  auto &f = static_cast<TfrmAlteraBanco &>(d);
  f.Botao(QStringLiteral("Inc"))->click();
  DigitaCampo(f.Campo(2), ScriptDigitado);
}

// The user's name changed on "Atualizar Usuário", not yet stored.
inline void MudaNomeUsuario(QDialog &d) { static_cast<TfrmUsuario &>(d).editNomUsuario->setText(QStringLiteral("Maria Souza Lima")); }
