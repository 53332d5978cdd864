#pragma once
// The button of a register screen that opens a link in the browser: the
// browser's icon (the theme's, else Qt's link icon), never in the tab order
// nor pressed by Enter.

#include <QIcon>
#include <QPushButton>
#include <QStyle>

inline QPushButton *CriaBotaoNavegador(QWidget *pai, const QString &dica)
{
  auto *b = new QPushButton(pai);
  b->setObjectName(QStringLiteral("btnBrowser"));
  b->setToolTip(dica);
  b->setIcon(QIcon::fromTheme(QStringLiteral("internet-web-browser"), pai->style()->standardIcon(QStyle::SP_DirLinkIcon)));
  b->setAutoDefault(false);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}
