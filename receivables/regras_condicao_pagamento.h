#pragma once
// The rules that turn a document total into receivable titles (payment
// condition, its due-date grids) and the late interest of a renegotiation.
// Pure functions: no database, no screen.
#include "receivables/regras_receber.h"

#include <QDate>
#include <QList>
#include <QString>

inline const QString ComissaoFatura = QStringLiteral("Fatura");
inline const QString ComissaoLiquidacao = QStringLiteral("Liquidação");
inline const QString ComissaoLiquidacaoIntegral = QStringLiteral("Liquidação Integral");
inline const QString ComissaoLiquidacaoPrimeiraParcela = QStringLiteral("Liquidação 1ª Parcela");

// Everything one document hands to the payment condition and its grids;
// each caller fills it completely.
struct DocumentoTitulos {
    QString tipoDocumento; // "RT", "RE", "CT", "PV"
    int cliente = 0;
    int numero = 0;
    int serie = 1;
    double valorDocumento = 0;
    QDate emissao;
    int representante = 0;
    int centroCusto = 0;
    QString planoContas;
    int situacaoTitulo = 0;
    int instrucaoCobranca = 0;
    QString referencia; // at most 50 characters
    QString observacao;
    QString tipoComissao;
    double comissao = 0;
    int instituicaoFinanceira = 0;    // "PV" only
    double taxaJurosInstituicao = 0;  // "PV" only
    int contaDeposito = 0;            // the receiving account of an advance's cheques
};

// The remark the titles of a payment condition take: the document's own when
// it has one, else the title remark an order import left for the invoice on
// screen (ObservacaoTitulo).
QString ObservacaoTitulosCondicao(const QString& observacaoDocumento, const QString& observacaoTitulo);

// The day `dia` in the month after `anterior`'s month; the month's last day
// when that day does not exist in it.
QDate MontarDataVencimento(int dia, const QDate& anterior);
// The due dates of `parcelas` instalments from the first one.
QList<QDate> VencimentosParcelas(const QDate& primeiro, int parcelas);
// `total` split in `parcelas` values of whole cents; the last absorbs the
// rounding so that they add up. Empty when parcelas < 1.
QList<double> DividirParcelas(double total, int parcelas);

// The four kinds of title the payment condition writes.
enum class TipoTituloCondicao {
    DinheiroAPrazo,     // the down payment of "A Prazo": settled on the spot
    DinheiroAVista,     // the cash title of "Dinheiro" and of "Cheques"
    ParcelaAPrazo,      // an open portfolio instalment
    ParcelaCheque,      // an open instalment paid by a cheque
};
struct ParametrosTituloCondicao {
    int seq = 1;
    double valor = 0;
    QDate vencimento;      // instalments only; cash titles fall due on issue
    QDate dataRecebimento; // cash titles only
    int contaDinheiro = 0; // cash titles only
    double juroAtrasoMensal = 0;    // PARSIS.JURO_ATRAZO_MENSAL
    bool usaCentroCusto = false;    // PARSIS.USA_CENTRO_CUSTO_FINANCEIRO = "2"
    double percComissaoDescontoIC = 0; // of the collection instruction, 0 when it gives none
};
// The columns of one title written for the document. ENTRADA and AVISTA
// come back in `entrada` and `avista` ("1"/"2").
struct TituloCondicao {
    Titulo titulo;
    QString entrada;
    QString avista;
    double percComissaoDescontoIC = 0; // 0: left empty
};
TituloCondicao MontarTituloCondicao(const DocumentoTitulos& doc, TipoTituloCondicao tipo,
                                    const ParametrosTituloCondicao& p);
// The financial institution of a "PV" title; emptied for any other kind.
void AplicarInstituicaoFinanceira(Titulo& t, const DocumentoTitulos& doc);
// Invoice commission columns of a title (set on t); aVista: a cash title.
void AplicarComissaoFatura(Titulo& t, double valorDocumento, bool aVista);

// "Dias" typed in a portfolio grid row: the due date it gives.
// diaFaturamento: PARSIS.UTILIZA_DIA_FATURAMENTO_VENCTO = "2".
QDate VencimentoPorDias(const QDate& emissao, int dias, bool diaFaturamento);
int DiasAteVencimento(const QDate& emissao, const QDate& vencimento);

// Late interest of an open title in a renegotiation: due even without grace
// days, and with no grace after a payment. graceDias: PARSIS.JUROS_DIAS_ATRAZO.
JurosTitulo JurosRenegociacao(const Titulo& t, const QDate& hoje, double taxaMensal, int graceDias);
// The rate the picker uses: the first title's own, so a title without a rate
// is charged no interest.
double TaxaJurosRenegociacao(const QList<Titulo>& titulos);
// The picker's totals over the listed titles.
struct TotaisRenegociacao {
    double atraso = 0;        // current balance of the titles already due
    double saldo = 0;         // current balance
    double juros = 0;         // current interest
    double totalTitulos = 0;  // VALOR
    double jurosPagos = 0;
    double desconto = 0;
    double valorPago = 0;
};
TotaisRenegociacao TotalizarRenegociacao(const QList<Titulo>& titulos, const QDate& hoje, double taxaMensal,
                                         int graceDias);
