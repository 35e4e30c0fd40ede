#pragma once
// The boleto accounts of the current company a return file's header names.
#include "collection/retorno_boleto.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace db {
class Query;
class Transaction;
}

struct ContasRetorno {
    QList<int> contas;    // CADASTRO codes, in code order
    QVariantMap primeira; // the first account's CONTA columns by name
    int contaBaixa = 0;   // where the titles are settled
    QString descricaoContaBaixa;
    QString erro;         // the warning when no account of the company matches
};

// The accounts of the current company with the header's bank and agency and,
// for 104, its agreement, for the other banks its account (leading zeros of
// the file do not count). None: the not-found warning, or the "Não está
// Configurada" one when only another company has the account. The
// settlement account is the last account's CONTA_BAIXA when it has one, else
// that account itself.
ContasRetorno LerContasRetorno(db::Transaction& tr, const CabecalhoRetorno& cabecalho);

// The receivable title a detail's nosso número stands for, among the
// titles whose boleto account is one of `contas.contas`: the number is
// turned back by the first account's rule; none when it is not of that rule
// or no title has it, ambiguous when two titles have it.
enum class SituacaoTituloRetorno { Encontrado, JaBaixado, NaoEncontrado, Ambiguo };
struct TituloRetorno {
    SituacaoTituloRetorno situacao = SituacaoTituloRetorno::NaoEncontrado;
    qint64 boletoNumero = 0;
    int conta = 0; // the title's BOLETO_CONTA
    QString documento;
    int cliente = 0, numero = 0, serie = 0, seq = 0;
    double valor = 0, saldo = 0;
    QDate emissao, vencimento;
    QString nomeCliente;
};
TituloRetorno LocalizarTituloRetorno(db::Transaction& tr, int banco, const ContasRetorno& contas,
                                     const QString& nossoNumero);

// The title of the current row of a query that reads R.DOCUMENTO, CLIENTE,
// NUMERO, SERIE, SEQ, VALOR, SALDO, VALOR_RECEBIDO, EMISSAO, VENCIMENTO and
// NOME_CLIENTE: found, or settled already when something was received or
// nothing is left.
void LerTituloRetorno(db::Query& q, TituloRetorno& t);
