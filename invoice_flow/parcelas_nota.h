#pragma once
// Where a sales invoice's instalments live and how they are first made.
// Until the invoice is authorised, a company that creates its receivables on
// authorisation keeps them in IT_NOTA_PARCELA / IT_NOTA_PARCELA_PAGAMENTO;
// otherwise they are receivable titles in RECEBER / IT_RECEBER. Both pairs
// are reached through one statement set each, chosen by TabelaParcelas.
#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Transaction;
}

enum class TabelaParcelas { Receber, ParcelasNota };

// The invoice's own tables while the company parameter holds and the
// invoice is "Pendente" or "NFE Gerada".
bool UtilizaTabelaParcelas(bool geraFinanceiroAutorizaNota, const QString& status);
TabelaParcelas ModoTabelaParcelas(bool geraFinanceiroAutorizaNota, const QString& status);

struct ComandosParcelas {
    QString tabela;            // "RECEBER" or "IT_NOTA_PARCELA"
    QString tabelaPagamentos;  // "IT_RECEBER" or "IT_NOTA_PARCELA_PAGAMENTO"
    // Instalments by :EMPRESA, :DOCUMENTO, :CLIENTE, :NUMERO, :SERIE (SEQ
    // order), with the instruction, situation and account descriptions.
    QString selecionar;
    QString inserir, alterar, excluir;  // by the full key; the update leaves TAXA_JUROS_MENSAL
    // Payments of one instalment (the five values and :SEQ), ITEM order.
    QString selecionarPagamentos;
    QString inserirPagamento, alterarPagamento, excluirPagamento;
    // MAX(SEQ) SEQ and SUM(VALOR) TOTAL under the five-part condition.
    QString somarParcelas;
};
const ComandosParcelas& ComandosTabelaParcelas(TabelaParcelas modo);

// Columns of an instalment the invoice screens read and write, in order.
const QStringList& ColunasParcela();
const QStringList& ColunasPagamentoParcela();

struct ChaveParcelas {
    int empresa = 0;
    QString documento = QStringLiteral("NF");
    int cliente = 0;
    int numero = 0;
    int serie = 0;
};

// Whether the invoice has instalments, whatever their customer.
bool VerificarParcelasGeradas(db::Transaction& tr, TabelaParcelas modo, const ChaveParcelas& chave);
// The customer of instalments of the invoice that belong to another customer
// than chave.cliente; 0 when there are none.
int ClienteOutrasParcelas(db::Transaction& tr, TabelaParcelas modo, const ChaveParcelas& chave);

struct ParcelaGerada {
    int seq = 0;
    int dias = 0;
    QDate vencimento;
    double valor = 0;
};

// What every generated instalment carries besides its date and value.
struct PadroesParcelas {
    QDate emissao;
    QString referencia;
    int vendedor = 0;
    int banco = 0;
    int instrucaoCobranca = 0;
    int situacaoTitulo = 0;
    int centroCusto = 0;
    QString planoContas;
    QString tipoComissao;
    double comissao = 0;
    double taxaJurosMensal = 0;
};

// One instalment per payment day of 1 or more, due on the emission plus the
// days; the value after the entry is split equally and the cents left over
// go to the last one. An entry above 0 comes first, due on the emission.
class GeradorParcelasNota {
public:
    static QList<ParcelaGerada> Calcular(const QDate& emissao, double total, double entrada, const QList<int>& dias);
    // Writes them into the table of the mode, inside the caller's transaction.
    static void Gravar(db::Transaction& tr, TabelaParcelas modo, const ChaveParcelas& chave,
                       const QList<ParcelaGerada>& parcelas, const PadroesParcelas& padroes);
};

// Refreshes the commission fields of the invoice's stored instalments and of
// their payments after the invoice's commission changed.
void AtualizarComissaoParcelas(db::Transaction& tr, TabelaParcelas modo, const ChaveParcelas& chave,
                               int vendedor, const QString& tipoComissao, double comissao);
