#pragma once
// A user's data: seeding a new user from the administrator's defaults and
// removing a user's or a profile's rows.

#include <QString>

// Removes the signed-in local user's rows ("E": the central user is gone).
void RemoveUsuarioLocal(const QString &modo);
