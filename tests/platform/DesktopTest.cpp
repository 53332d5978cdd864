#include "platform/Desktop.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

// Qt's own windows speak Portuguese once the translations are in, whatever
// the user's language: the texts are read from the widgets themselves.
TEST(Desktop, QtsOwnTextsInPortuguese)
{
  ASSERT_TRUE(Desktop::InstalaTraducoes()) << "Qt's Brazilian Portuguese translations are not installed";

  QDialogButtonBox botoes(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel |
                          QDialogButtonBox::Open | QDialogButtonBox::Save);
  struct Botao {
    QDialogButtonBox::StandardButton botao;
    const char *texto;
  };
  const Botao casos[] = {{QDialogButtonBox::Yes, "&Sim"},
                         {QDialogButtonBox::No, "&Não"},
                         {QDialogButtonBox::Cancel, "Cancelar"},
                         {QDialogButtonBox::Open, "Abrir"},
                         {QDialogButtonBox::Save, "Salvar"}};
  for (const Botao &c : casos)
    EXPECT_EQ(botoes.button(c.botao)->text(), QString::fromUtf8(c.texto));

  QFileDialog dialogo;
  dialogo.setOption(QFileDialog::DontUseNativeDialog);
  dialogo.setAcceptMode(QFileDialog::AcceptOpen);
  const auto rotulo = [&dialogo](const char *nome) {
    const auto *l = dialogo.findChild<QLabel *>(QString::fromLatin1(nome));
    return l ? l->text() : QStringLiteral("(no label)");
  };
  EXPECT_EQ(rotulo("lookInLabel"), QStringLiteral("Procurar em:"));
  EXPECT_EQ(rotulo("fileNameLabel"), QStringLiteral("&Nome do arquivo:"));
  QStringList textosBotoes;
  for (const QPushButton *b : dialogo.findChildren<QPushButton *>())
    textosBotoes << b->text();
  EXPECT_TRUE(textosBotoes.contains(QStringLiteral("&Abrir"))) << textosBotoes.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(textosBotoes.contains(QStringLiteral("Cancelar"))) << textosBotoes.join(QLatin1Char('|')).toStdString();

  QLineEdit campo;
  std::unique_ptr<QMenu> menu(campo.createStandardContextMenu());
  QStringList itens;
  for (const QAction *a : menu->actions())
    if (!a->isSeparator())
      itens << a->text().section(QLatin1Char('\t'), 0, 0);
  EXPECT_EQ(itens.join(QLatin1Char('|')),
            QStringLiteral("&Desfazer|&Refazer|Recor&tar|&Copiar|C&olar|Excluir|Selecionar tudo"));
}

// Pictures come from the theme by their freedesktop names, the first name
// that some theme has winning; a bare platform (offscreen here) still finds
// the installed fallback theme, and its pictures really draw.
TEST(Desktop, IconsByNameFromTheDesktopOrTheFallbackTheme)
{
  Desktop::InstalaTemaIcones();
  EXPECT_EQ(QIcon::fallbackThemeName(), QString::fromLatin1(Desktop::TemaReserva));

  struct Caso {
    QStringList nomes;
    const char *escolhido;  // empty: no picture
  };
  const Caso casos[] = {
      {{QStringLiteral("document-open")}, "document-open"},
      {{QStringLiteral("velbrook-sem-figura"), QStringLiteral("list-add")}, "list-add"},
      {{QStringLiteral("view-filter"), QStringLiteral("list-add")}, "view-filter"},
      {{QStringLiteral("velbrook-sem-figura")}, ""},
      {{}, ""},
  };
  for (const Caso &c : casos) {
    const QIcon icone = Desktop::Icone(c.nomes);
    const QString nomes = c.nomes.join(QLatin1Char(','));
    EXPECT_EQ(icone.name(), QString::fromLatin1(c.escolhido)) << nomes.toStdString();
    if (*c.escolhido) {
      // A theme of SVG files without Qt's SVG engine gives names, not pictures.
      const QImage figura = icone.pixmap(32, 32).toImage();
      ASSERT_FALSE(figura.isNull()) << nomes.toStdString();
      bool desenhada = false;
      for (int y = 0; y < figura.height() && !desenhada; ++y)
        for (int x = 0; x < figura.width() && !desenhada; ++x)
          desenhada = qAlpha(figura.pixel(x, y)) > 0;
      EXPECT_TRUE(desenhada) << nomes.toStdString() << ": an empty picture";
    } else {
      EXPECT_TRUE(icone.isNull()) << nomes.toStdString();
    }
  }
}
