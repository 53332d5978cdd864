#pragma once
// The central record of the menu items used, apart from the main window that
// holds them: the routines a menu item runs record their own access.

// Records one access of a menu item centrally (never for the administrator).
void GravaAcessoItemMenu(int idfItemMenu);
