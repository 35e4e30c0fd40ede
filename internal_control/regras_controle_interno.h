#pragma once
// Rules of the sales internal control document that need no screen: the
// document total (one function for the previews and the post), the discount
// percentage, the discount shares of the items, the item commission, the
// typed price, total and unit freight of an item, the lot capacity and the
// due dates made from the due days.
#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

// Company switches the document total reads.
struct ParametrosTotalControleInterno {
    // CALCULO_FRETE_VENDA is "Destaca apenas o Frete, sem somar no Total dos Produtos".
    bool freteSomenteDestacado = false;
    bool descontaFreteProduto = false; // DESCONTA_VALOR_FRETE_PRODUTO "2"
    bool somaSubstituicao = false;     // SOMA_VALOR_ST_CONTROLE_INTERNO "2"
};
ParametrosTotalControleInterno ParametrosTotalControleInternoAtual();
inline const QString CalculoFreteSomenteDestacado =
    QStringLiteral("Destaca apenas o Frete, sem somar no Total dos Produtos");

// The header amounts the total is made of.
struct ValoresControleInterno {
    double produtos = 0, frete = 0, despesa = 0, seguro = 0, desconto = 0, substituicao = 0;
};
// Whether the freight is part of the total under these switches.
bool FreteNoTotalControleInterno(const ParametrosTotalControleInterno& p);
// TOTAL: products, freight (when it adds), expenses and insurance, less the
// discount, plus ST when the company adds it; two decimals.
double TotalControleInterno(const ValoresControleInterno& v, const ParametrosTotalControleInterno& p);
// "% Desc.": the discount that percentage gives over what the total adds
// before its discount; two decimals.
double DescontoPercentualControleInterno(const ValoresControleInterno& v, double percentual,
                                         const ParametrosTotalControleInterno& p);

// VALOR_DESCONTO_RATEADO of each item (in SEQ order): its value share of the
// discount, three decimals, the first item taking what the rounding left.
// Every share is 0 when the products total is 0.
std::vector<double> RatearDescontoControleInterno(double desconto, double totalProduto,
                                                  const std::vector<double>& totaisItens);

// PERCENTUAL_COMISSAO of an item chosen by code or lookup (porReferencia:
// typed by reference, the shorter rule); two decimals.
struct ComissaoItemControleInterno {
    bool utilizaComissaoProduto = false; // UTILIZA_COMISSAO_PRODUTO "2"
    QString tipoRepresentante;           // "VENDEDOR FIXO" or "REPRESENTANTE"
    double comissaoProduto = 0, comissaoProdutoRepresentante = 0;
    double comissaoCabecalho = 0;
};
double ComissaoItemCI(const ComissaoItemControleInterno& e, bool porReferencia);

// A unit price typed for a registered product against its minimum and
// maximum. The questions go to confirmar ("Sim" = true), the supervisor
// password to senha.
struct PrecoItemControleInterno {
    double digitado = 0;
    double precoMinimo = 0, precoMaximo = 0, precoVenda = 0;
    QString descricao;
    bool utilizaSenhaPrecoMinimo = false; // UTILIZA_SENHA_PRECO_MINIMO "2"
};
struct DecisaoPrecoItem {
    enum Acao { Digitado, PrecoVenda, Anterior } acao = Digitado;
    double valor = 0; // the price the item keeps (Anterior: none, the stored one stays)
};
DecisaoPrecoItem DecidirPrecoItemCI(const PrecoItemControleInterno& e, const std::function<bool(const QString&)>& confirmar,
                                    const std::function<bool()>& senha);
// The question of a price below the minimum (acima: above the maximum).
QString PerguntaPrecoItemCI(const PrecoItemControleInterno& e, bool acima);

// The item's totals: TOTAL (and TOTAL_UNITARIO, kept when the freight is
// taken out of the price).
struct TotaisItemControleInterno {
    double total = 0, totalUnitario = 0;
};
TotaisItemControleInterno TotaisItemCI(double quantidade, double valor, double valorFrete, bool descontaFreteProduto);
// A total typed into "Total": TOTAL as typed (two decimals) and VALOR = total
// / quantity (four decimals); nothing (TOTAL 0) when either is not above 0.
struct TotalDigitadoItem {
    double total = 0, valor = 0;
};
std::optional<TotalDigitadoItem> LerTotalDigitadoItemCI(double total, double quantidade);
// The unit price after the unit freight changed, when the freight is taken
// out of the price: VALOR - (freight - previous freight), three decimals.
double PrecoSemFreteItemCI(double valor, double valorFrete, double valorFreteAnterior);

// A lot's room for the units an item moves onto it; the refusal's text when
// it has none.
std::optional<QString> RecusaCapacidadeLote(int lote, int quantidadeLote, int faturado, int unidades);

// The due dates made from the due days: those above 0, in order.
struct VencimentoControleInterno {
    int seq = 0;
    QDate emissao, vencimento;
    int dias = 0;
    double valor = 0;
};
enum class ModoParcelas {
    Centavos,          // each total / n in cents, the last taking the remainder
    InteirosNoPrimeiro, // NAO_GERAR_TITULO_QUEBRADO: whole units, the first taking the rest
    InteirosNoUltimo,  // NAO_GERAR_TITULO_QUEBRADO_FIM: whole units, the last taking the rest
};
ModoParcelas ModoParcelasAtual();
std::vector<VencimentoControleInterno> GerarVencimentosCI(const std::array<int, 16>& dias, double total,
                                                          ModoParcelas modo, const QDate& hoje);
// Rows that follow the total and days: made again for the new total, edited
// rows kept. True when the kept rows no longer add up to the total.
bool VencimentosDiferemDoTotal(const std::vector<VencimentoControleInterno>& linhas, double total);
