#pragma once
// The address a supplier's document is mailed to.
#include <QString>

#include <optional>

// The supplier's e-mail or, when it has none, one the user types after
// agreeing to give one; nothing when the user declines or leaves it empty.
std::optional<QString> EmailDoFornecedor(const QString& email, const QString& nomeFornecedor);
