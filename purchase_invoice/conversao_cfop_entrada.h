#pragma once
// The entry nature (9.999.99) under which the goods of a supplier's exit
// CFOP come in: the company's conversion table first, then the fixed rule
// (5 -> 1, 6 -> 2, 7 -> 3; 101 -> 102; 401, 404, 405 -> 403; 655 -> 449;
// variant 01).
#include "platform/db/database.h"

#include <QString>
#include <functional>

// "1", "2" or "3" for an exit code starting with 5, 6 or 7; empty otherwise.
QString ObterPrefixoCfopEntrada(const QString& codigo);

// `consultar` answers the table's entry nature for an exit nature code
// (empty when the company has none); an empty result when the input has no
// digit or the fixed rule gives nothing.
QString ConverterCfopEntrada(const QString& cfop, const std::function<QString(const QString& codigoSaida)>& consultar);

// Over the company's CONFIG_CFOP_ENTRADA. An error reading it is told
// through `avisar` ("Erro ao converter o CFOP de entrada..." and the
// error) and gives an empty result.
QString ConverterCfopEntrada(const db::Database& banco, int empresa, const QString& cfop,
                             const std::function<void(const QString&)>& avisar);
