#pragma once
// A sales order's bills discounted at a factoring company or bank: the
// order as the screen shows it, the save that creates or re-stamps its "PV"
// titles and marks the order, and the reversal that removes the titles with
// their payments. Each runs in the caller's transaction and commits nothing
// (see receivables/baixa_receber.h).
#include "receivables/baixa_receber.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace db {
class Transaction;
}

inline const QString DocumentoPedidoDescontado = QStringLiteral("PV");

struct PedidoDescontado {
    int numero = 0;
    QString status;
    QDate emissao;
    QString contato;
    QString numeroPedido; // the customer's purchase order
    int cliente = 0;
    QString nomeCliente;
    QString endereco; // ENDERECO - BAIRRO
    QString cidade;   // CIDADE - ESTADO
    QString fone;
    QString planoContas;
    int representante = 0;
    QString nomeRepresentante;
    QString tipoComissao;
    int instrucaoCobranca = 0;
    QString descricaoInstrucao;
    bool permiteDescontar = false;
    QStringList observacoes; // OBSERVACAO_01 .. 03
    QList<int> dias;         // DIAS_01 .. DIAS_12
    int lote = 0;
    double totalProduto = 0;
    double total = 0;
    double valorFrete = 0;
    double valorSeguro = 0;
    double valorDespesa = 0;
    double valorDesconto = 0;
    double comissao = 0;
    bool descontado = false; // DUPLICATA_DESCONTADA = "2"
    QDate emissaoDuplicata;
    int instituicao = 0;
    QString nomeInstituicao;
    double taxaJuros = 0;
    int serieNota = 0;
    int numeroNota = 0;
};
std::optional<PedidoDescontado> LerPedidoDescontado(db::Transaction& tr, int numero);

struct ItemPedidoDescontado {
    QString referencia;
    QString descricao;
    QString unidade;
    int cor = 0;
    QString descricaoCor;
    int lote = 0;
    double quantidade = 0;
    double valor = 0;
    double total = 0;
    double baixado = 0; // the fifteen grid quantities still to invoice
};
QList<ItemPedidoDescontado> LerItensPedidoDescontado(db::Transaction& tr, int numero);

struct InstituicaoFinanceira {
    int codigo = 0;
    QString nome;
    QString tipo; // "Banco", "Factoring", "Nenhum"
    double taxaJuros = 0;
};
std::optional<InstituicaoFinanceira> LerInstituicaoFinanceira(db::Transaction& tr, int codigo);

// The customer an invoice of the company's invoice series was billed to;
// nothing when it does not exist.
std::optional<int> ClienteNotaPedidoDescontado(db::Transaction& tr, int serie, int numero);
QString MensagemNotaOutroCliente(int numero, const QString& nomeCliente);

// A refusal of the save, with the field it concerns ("pedido", "emissao",
// "nota", "instituicao", "taxa").
class ErroDuplicataDescontada : public ErroReceber {
public:
    ErroDuplicataDescontada(const QString& mensagem, const QString& campo) : ErroReceber(mensagem), campo_(campo) {}
    const QString& campo() const { return campo_; }

private:
    QString campo_;
};

inline const QString MensagemPedidoDescontadoInexistente =
    QStringLiteral("Nº do Pedido do Cliente não Informado ou Inexistente. Verifique...");

struct PedidoGravacaoDesconto {
    int pedido = 0;
    QDate emissao; // of the discount
    int serieNota = 0;
    int numeroNota = 0; // 0: none
    int instituicao = 0;
    double taxaJuros = 0;
};
// Every check first, under the order's lock; then the order's titles
// created from its day counts (or, when it has them, re-stamped with the
// remark, institution and rate) and the order marked discounted. r.logs: the
// history row; r.item 1 when titles were created.
ResultadoReceber GravarDuplicataDescontada(db::Transaction& tr, const PedidoGravacaoDesconto& p);

// The refusal of a reversal while a cheque of the order's titles was passed
// on to a supplier (empty: none).
QString RecusaEstornoDuplicataDescontada(db::Transaction& tr, int cliente, int numero);
// Payment lines on the order's titles.
int QuantidadePagamentosPedidoDescontado(db::Transaction& tr, int cliente, int numero);
// Removes the order's titles with their payments (postings reversed), cheque
// links and the cheques registered for the order, and clears the discount on
// the order. r.logs: the two history rows. pagamentosLidos: the payments the
// reversal's question was decided on (ConferirPagamentosDocumentoReceber).
ResultadoReceber EstornarDuplicataDescontada(db::Transaction& tr, int numero,
                                             std::optional<int> pagamentosLidos = std::nullopt);
