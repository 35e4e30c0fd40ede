#pragma once
// The address a document is mailed to.
#include <QString>

#include <optional>

// The address given or, when it is empty, one the user types after agreeing
// to give one (pergunta; the prompt captioned rotulo); nothing when the user
// declines or leaves it empty.
std::optional<QString> EmailDoDestinatario(const QString& email, const QString& pergunta, const QString& rotulo);

// The supplier's e-mail or, when it has none, one the user types after
// agreeing to give one; nothing when the user declines or leaves it empty.
std::optional<QString> EmailDoFornecedor(const QString& email, const QString& nomeFornecedor);
// The same for a customer's document.
std::optional<QString> EmailDoCliente(const QString& email, const QString& nomeCliente);
