#pragma once
// Writing a document's receivable titles: the payment condition's save (cash
// title and its posting, portfolio instalments, cheque instalments with
// their cheques and links) and the rows of the portfolio due-date grid.
// Each runs in the caller's transaction and commits nothing (see
// receivables/baixa_receber.h).
#include "receivables/baixa_receber.h"
#include "receivables/regras_condicao_pagamento.h"

#include <QDate>
#include <QString>

namespace db {
class Query;
class Transaction;
}

// A refusal of the payment condition's checks, with the field it concerns
// ("conta", "valor", "data", "vencimento", "parcelas", "banco", "agencia",
// "numero_conta", "cheque").
class ErroCondicaoPagamento : public ErroReceber {
public:
    ErroCondicaoPagamento(const QString& mensagem, const QString& campo) : ErroReceber(mensagem), campo_(campo) {}
    const QString& campo() const { return campo_; }

private:
    QString campo_;
};

enum class TipoCondicaoPagamento { Nenhum, Dinheiro, APrazo, Cheques };

struct PedidoCondicaoPagamento {
    TipoCondicaoPagamento tipo = TipoCondicaoPagamento::Nenhum;
    // The cash part ("Dinheiro" always; optional for the others).
    int contaDinheiro = 0;
    double valorDinheiro = 0;
    QDate dataRecebimento;
    // The instalments.
    QDate primeiroVencimento;
    int parcelas = 0;
    // The cheques.
    int banco = 0;
    QString agencia;
    QString numeroConta;
    int chequeInicial = 0;
};

// The instalment values the dialog shows and writes: what is left after the
// cash part, split with the last taking the rounding.
QList<double> ParcelasCondicao(const DocumentoTitulos& doc, double valorDinheiro, int parcelas);

// Binds EMPRESA (the current company), DOCUMENTO, CLIENTE, NUMERO and SERIE of the document.
void VincularDocumentoTitulos(db::Query& q, const DocumentoTitulos& doc);

// True when the document already has titles (the dialog then only edits them).
bool ExistemTitulosDocumento(db::Transaction& tr, const DocumentoTitulos& doc);
// The sum of VALOR of every title of the document, received ones included.
double SomaTitulosDocumento(db::Transaction& tr, const DocumentoTitulos& doc);

// The whole save: every check first (ErroCondicaoPagamento, nothing
// written), then the titles, the cash line with its posting, the cheques
// and their links.
ResultadoReceber GravarCondicaoPagamento(db::Transaction& tr, const DocumentoTitulos& doc,
                                         const PedidoCondicaoPagamento& p);

// The question asked when a due-date grid closes with titles that do not add
// up to the document ("título" or "Cheque" in its last line).
QString PerguntaDiferencaTitulos(double valorDocumento, double lancado, const QString& item);

// Inserts one title as MontarTituloCondicao built it, without collection
// instruction (the discounted order's instalments).
void InserirTituloDocumento(db::Transaction& tr, const TituloCondicao& titulo);

// ---- Portfolio due-date grid ----
struct LinhaCarteira {
    int seq = 0; // 0: a new title
    QDate emissao;
    QDate vencimento;
    double valor = 0;
    QString numeroBoleto;
    int conta = 0;
    std::optional<Titulo> lido; // a stored title as the grid loaded it: refused once the stored one differs
};
// Stores one row of the grid under lock: a stored title refused when it has
// received anything (also meanwhile); a new one takes the next SEQ. The
// balance becomes VALOR + VALOR_DESPESA; a stored title keeps its own
// commission kind and percentage, a new one takes the document's.
// r.titulos: the title as stored.
ResultadoReceber GravarTituloCarteira(db::Transaction& tr, const DocumentoTitulos& doc, const LinhaCarteira& linha);
