#pragma once
// The rules of the item record that need no screen: the values of a new item,
// which company switches show which parts of the product screen, which labels
// are drawn as required, the save checks in their order, the price formulas,
// the CEST code as typed, and the fields read out of a 12-character bar code.
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

// Columns and values of a new item (EMPRESA aside; every other column null).
const QList<QPair<QString, QVariant>>& ValoresNovoItem();

// ---- Parts of the product screen that company switches decide -------------------

enum class ParteTelaProduto {
    AbaComposicao,        // " Composição Técnica "
    AbaListaDesenho,      // "  Lista de Desenhos  "
    AbaCodigoBarra,       // " Códigos de Barra "
    CampoEstoqueEditavel, // the header's "Estoque" (disabled while the bar codes hold the stock)
    AbaGradeFornecedor,   // " Grade Fornecedor "
    AbaGrade,             // " Grade "
    AbaCores,             // "Cores"
    AbaProcessos,         // "Processo Produção" (inside the composition)
    CampoComplemento,     // "Complemento do Produto"
    CampoReferencia,      // "Referência"
    CampoClassificacao,   // "Classificação Produto"
    ColunaCorProduto,     // the bar codes' colour column shows COR_PRODUTO (else the colour code)
    AbaSpedFiscal,        // " SPED FISCAL "
    AbaFci,               // "FCI"
    CampoObservacaoFaturamento,
    CampoPercentualLucro, // "% Lucro"
    CampoMarkup,          // "Markup"
    CampoPallets,         // "N° Pallets"
    AbaDocumentoExportacao,
    DescricaoMinusculas,  // the description keeps lower case
    AbaDescricao,         // " Descrição "
    AbaTempoSetor,        // " Tempo por Setor "
    AbaTempoCentroCusto,  // "Tempo por Centro de Custo"
};

struct EfeitoChaveProduto {
    ParteTelaProduto parte;
    bool ativa; // shown (enabled, for the stock field and the description's case)
};

// The effects in the order the screen applies them when shown; ativa(column)
// answers a PARSIS flag ("2").
std::vector<EfeitoChaveProduto> EfeitosChavesProduto(const std::function<bool(const char* coluna)>& ativa);

// ---- Required fields and the save checks ----------------------------------------------

enum class CampoProduto {
    Descricao,
    Unidade,
    Estrutura,
    Grupo,
    Subgrupo,
    Tributo,
    ClassificacaoFiscal,
    Cest,
    TipoItem,
};

enum class AbaProduto { Cabecalho, Tributacao, SpedFiscal };

// The tab a field lies on.
AbaProduto AbaDoCampo(CampoProduto campo);

struct ChavesGravacaoProduto {
    bool usaEstrutura = false; // USA_ESTRUTURA_PRODUTO
    bool utilizaNfe = false;   // UTILIZA_NFE
    bool geraSped = false;     // GERA_SPED_FISCAL
};

// The labels drawn red for a classification ("Acabado" or anything else).
QSet<CampoProduto> CamposObrigatoriosProduto(const QString& classificacao, const ChavesGravacaoProduto& chaves);

// What the save reads of the item and of the rows it names.
struct ProdutoEmGravacao {
    QString descricao, unidade, classificacao, estrutura, tributo, classificacaoFiscal, cest;
    QVariant grupo, subgrupo, tipoItem; // null when empty
    double reducoes[6] = {0, 0, 0, 0, 0, 0}; // REDUCAO_ALIQUOTA_04 ... _19
};
struct EstruturaLida {
    QString codigo, descricao, tipo;
};
struct NcmLido {
    QString inativo, convenio5291;
};
// An NCM registered but inactive (at the save, and typed into its field).
inline const QString MensagemNcmInativo =
    QStringLiteral("A Classificação Fiscal selecionada se encontra Inativa. Verifique...");

struct PassoGravacaoProduto {
    enum class Tipo {
        Recusa,   // the message, then the save stops with the focus on the field
        Pergunta, // Confirmar: "&Não" stops the save with the focus on the field
        Aviso,    // the message, and the save goes on
    };
    Tipo tipo;
    QString mensagem;
    CampoProduto campo;
    AbaProduto aba;
};

// The checks of a save in their order, as the steps the screen runs: every
// step up to and including the first refusal (none when the item passes).
std::vector<PassoGravacaoProduto> VerificarGravacaoProduto(const ProdutoEmGravacao& produto,
                                                           const ChavesGravacaoProduto& chaves,
                                                           const std::optional<EstruturaLida>& estrutura,
                                                           const std::optional<NcmLido>& ncm);

// ---- Prices -------------------------------------------------------------------------------------

// A price from a cost by its margin, unrounded: a profit percentage adds that
// share of the cost, a markup is the factor the cost is multiplied by.
double PrecoPelaMargem(double custo, double margem, bool percentual);
// The sale price from the cost: by the profit percentage (with "% Lucro" in
// use) or by the markup factor; three decimals.
double PrecoVendaPeloCusto(double custo, double markup, double percentualLucro, bool usaPercentual);
// The markup (or, with the percentage in use, the profit percentage) that
// the sale price gives; 0 when the cost is 0; three decimals.
double MargemPelaVenda(double venda, double custo, bool usaPercentual);
// The lowest and highest prices an interval above 0 gives; two decimals.
std::optional<QPair<double, double>> PrecosDoIntervalo(double venda, double intervalo);

// ---- CEST and NCM -------------------------------------------------------------------------------

// A CEST as typed, written "99.999.99": its digits, completed with zeros to
// seven, with the two points (an eighth to tenth digit follow the second
// point). Empty when nothing but blanks or points was typed. The NCM prefixes
// a CEST list may name: PrefixosNcm (frames/cadastros.h).
QString NormalizarCest(const QString& texto);

// ---- Bar codes ----------------------------------------------------------------------------------

struct CamposCodigoBarra {
    QString tamanho;    // "P", "M", "G", "GG" or "X"
    QString corProduto; // "12" or "12/3"
    QString descricao;  // the product's description, the colour and the size, upper case
};
// The fields of a 12-character code (characters 6 to 8 the colour, 9 to 11 a
// second colour, 12 the size); nothing for a code of any other length. A
// description longer than largura (characters; 0: any) gives way in the
// product's part: the colour and the size stay.
std::optional<CamposCodigoBarra> LerCamposCodigoBarra(const QString& codigo, const QString& descricaoProduto,
                                                      int largura = 0);
