#pragma once
// A customer's late titles closed into a renegotiation (RENEGOCIACAO_TITULOS)
// and replaced by "RE" titles; undone by deleting it. Each operation runs in
// the caller's transaction and commits nothing (see receivables/baixa_receber.h).
#include "receivables/baixa_receber.h"
#include "receivables/regras_condicao_pagamento.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace db {
class Transaction;
}

// A title as the renegotiation lists it, with the sums of its payment lines.
struct TituloListaRenegociacao {
    Titulo titulo;
    double valorPago = 0;
    double jurosPago = 0;
    double descontoPago = 0;
};

// The customer's open titles (SALDO > 0) in the picker's order.
QList<TituloListaRenegociacao> ListarTitulosAbertosCliente(db::Transaction& tr, int cliente);
// The titles of the keys given, in key order (the picker's hand-over).
QList<TituloListaRenegociacao> ListarTitulosChaves(db::Transaction& tr, const QList<ChaveTitulo>& chaves);
// The titles linked to a renegotiation.
QList<TituloListaRenegociacao> ListarTitulosRenegociacao(db::Transaction& tr, int numero);

int ProximoNumeroRenegociacao(db::Transaction& tr);

// A stored renegotiation's row, as a screen loaded it.
struct RenegociacaoGravada {
    int cliente = 0;
    int vendedor = 0;
    QDate emissao;
    double valor = 0;
    double taxaJurosMensal = 0;
    QDate dataCalculoJuros;
    int instrucaoCobranca = 0;
    int centroCusto = 0;
    QString planoContas;
    QString observacao;
    bool operator==(const RenegociacaoGravada&) const = default;
};
std::optional<RenegociacaoGravada> LerRenegociacaoGravada(db::Transaction& tr, int numero);
// "O Registro foi alterado por outro usuário. Nada foi gravado. Verifique...\rRenegociação Nº n"
QString MensagemRenegociacaoAlterada(int numero);

struct PedidoRenegociacao {
    int numero = 0;
    bool novo = true;           // not stored yet
    bool numeroAutomatico = true; // a new one takes the next free number when stored
    int cliente = 0;
    int vendedor = 0;
    QDate emissao;
    double valor = 0;
    double taxaJurosMensal = 0;
    QDate dataCalculoJuros;
    int instrucaoCobranca = 0;
    int centroCusto = 0;
    QString planoContas;
    QString observacao;
    // The titles to link as the screen read them; those linked already are skipped.
    QList<Titulo> titulos;
    int graceDias = 0; // PARSIS.JUROS_DIAS_ATRAZO
    // A stored one as the screen loaded it: refused once the stored row differs.
    std::optional<RenegociacaoGravada> armazenada;
};
// Stores the row and links every title in one go: each link is guarded by
// the balance read, so a title paid or linked meanwhile refuses the whole
// save. r.item: the number stored.
ResultadoReceber GravarRenegociacao(db::Transaction& tr, const PedidoRenegociacao& p);

// The refusal of a deletion while a cheque of the "RE" titles was passed on
// (empty: none).
QString RecusaExclusaoRenegociacao(db::Transaction& tr, int cliente, int numero);
// Payment lines of the "RE" titles.
int QuantidadePagamentosRenegociacao(db::Transaction& tr, int cliente, int numero);
// Reopens the linked titles, removes the "RE" titles with their payments
// (postings reversed), links and cheques, and the renegotiation row.
// pagamentosLidos: the payments the deletion's question was decided on
// (ConferirPagamentosDocumentoReceber).
ResultadoReceber ExcluirRenegociacao(db::Transaction& tr, int numero, std::optional<int> pagamentosLidos = std::nullopt);
