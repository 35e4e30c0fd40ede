#pragma once
// A bank's return file of the boletos sent in remittance batches: which bank
// wrote it, the account its header names, and the title number (the
// BOLETO_NUMERO of RECEBER) behind each nosso número the bank reports.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantMap>

#include <optional>

// Banks whose return files are read: 001, 085 and 104 in CNAB 240, 237 and
// 341 in CNAB 400.
struct CabecalhoRetorno {
    QString banco; // "001", "085", "104", "237" or "341"
    QString agencia, digitoAgencia;
    QString conta, digitoConta; // not in a 104 header
    QString convenio;           // 104 only
};

// The bank of a return file by its first line: "001", "085" or "104" at 1-3
// first, then "237" or "341" at 77-79; empty for any other file.
QString BancoDoRetorno(QStringView primeiraLinha);

// The header's bank, agency, account or agreement, with the first failed
// check's message (empty when every check passes). A file of no known bank
// gives the invalid-file message.
struct LeituraCabecalhoRetorno {
    CabecalhoRetorno cabecalho;
    QString erro;
};
LeituraCabecalhoRetorno LerCabecalhoRetorno(const QStringList& linhas);

// The bank's name after its code, as " - CAIXA".
QString NomeBancoRetorno(const QString& banco);

// The warning when no account of the header is registered (`outraEmpresa`
// false) or only another company's is (`outraEmpresa` true, naming the
// current company). Agency and account are written as integers; a 104 header
// carries no account, and its agreement stands in that place.
QString MensagemContaRetorno(const CabecalhoRetorno& cabecalho, bool outraEmpresa, const QString& instituicao);

// The title number that the boleto filling turned into this nosso número for
// the account (its CONTA row by column name: CONVENIO_BOLETO,
// NUMERO_CONTA_BOLETO, DIGITO_CONTA_BOLETO, CARTEIRA_BOLETO, LAYOUT_ARQUIVO),
// in the form the bank's return reader gives it. Nothing for a number that
// is not of this account's rule (another convênio or account, another width,
// other characters, zero) or of a bank not read here.
std::optional<qint64> NumeroBoletoDoNossoNumero(int banco, const QVariantMap& conta, const QString& nossoNumero);
