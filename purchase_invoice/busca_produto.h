#pragma once
// Finding the registered product of an item read from a supplier's XML:
// by its bar codes (GTIN), by the supplier's own product code related to a
// product by an earlier import, or by what the user types in the relate
// dialog (bar code, code, reference). Every search runs PRO_BUSCA_PRODUTO
// with bound parameters; the rows of the last search and the product found
// stay in the searcher. Where a person must decide (a choice among several
// products, two bar codes on different products, an item to relate) the
// searcher asks through its hooks, which the screens fill with their
// dialogs and the tests with scripted answers.
#include "platform/db/database.h"
#include "purchase_invoice/documento_fiscal_xml.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

struct LinhaBuscaProduto {
    int cadastro = 0;
    QString descricao, cfopEntrada, unidade, referencia, codigoBarra, classificacaoFiscal;
    double fatorConversao = 1, estoque = 0;
    bool inativo = false;
    int produtosDiferentes = 0;
};

struct ParametrosBuscaProduto {
    int empresa = 0;
    qint64 produto = 0;
    QString referencia, codigoBarra, codigoBarra2;
    int fornecedor = 0;
    QString codigoProdutoFornecedor, descricaoProdutoFornecedor;
};

// The rows of PRO_BUSCA_PRODUTO for these parameters.
std::vector<LinhaBuscaProduto> ExecutarBuscaProduto(const db::Database& banco, const ParametrosBuscaProduto& p);

// The product a search found (or the lookups chose, or an XML item's data
// for a new material).
struct ProdutoSelecionado {
    QString codigo, codigoBarra, referencia, descricao, unidade, classificacaoFiscal, cfopEntrada;
    bool inativo = false;
    QString tributoIcms, tributoIpi;
    void limpar() { *this = {}; }
};

// The imported item being matched, with the supplier of the entry.
struct ItemXmlBusca {
    ItemDocumentoXml item;
    int fornecedor = 0;
    QString nomeFornecedor;
};

// The company switches the searches follow.
struct OpcoesBuscaProduto {
    bool verificaCodigoBarrasTributavel = false; // VERIFICA_CODIGO_BARRAS_TRIB
    bool pesquisaGradeDescricao = false;         // PESQUISA_GRADE_DESCRICAO
    bool gravaEspelhoXml = false;                // GRAVA_ESPELHO_XML_COMPRA
    static OpcoesBuscaProduto daEmpresaAtual();
};

class BuscaProduto {
public:
    BuscaProduto(db::Database banco, int empresa, OpcoesBuscaProduto opcoes);

    // ---- hooks (dialogs of the screens, scripted answers of the tests) ----
    // A choice among the rows: the index chosen, none when cancelled.
    std::function<std::optional<int>(BuscaProduto&)> escolher;
    // The bar-code correction of the current item: true when confirmed.
    std::function<bool(BuscaProduto&)> corrigirDuplicados;
    // The relate dialog of the current item: true when a product was related
    // (the searcher then stands on it).
    std::function<bool(BuscaProduto&)> relacionar;

    // ---- searches: true when a product was found; it is then the current row ----
    void preparar();
    bool porCodigo(const QString& texto);
    bool porCodigoReferencia(const QString& texto);
    bool porReferencia(const QString& texto);
    bool porCodigoBarra(const QString& texto);
    bool porGtin(const QString& gtin, const QString& gtinTributavel);
    bool porFornecedor(int fornecedor, const QString& codigo, const QString& descricao);
    bool texto(const QString& texto);
    // The automatic matching of the current item.
    bool itemXml();
    // The automatic matching, then the relate dialog.
    bool relacionarItemXml();
    // Runs the last search again with other bar codes (the correction
    // dialog after a register was changed).
    void repetirComCodigosBarra(const QString& gtin, const QString& gtinTributavel);

    // Stores the relation of a supplier's code to a product (committed at
    // once) and stands on that product.
    void gravarRelacao(int produto, int fornecedor, const QString& codigoFornecedor, const QString& descricao);

    // ---- state ----
    const std::vector<LinhaBuscaProduto>& linhas() const { return linhas_; }
    int atual() const { return atual_; }
    void posicionar(int linha) { atual_ = linha; }
    const LinhaBuscaProduto* linhaAtual() const;
    ProdutoSelecionado produtoSelecionado;
    ItemXmlBusca itemAtual;
    bool importacaoAbandonada = false;
    const OpcoesBuscaProduto& opcoes() const { return opcoes_; }
    const db::Database& banco() const { return banco_; }
    int empresa() const { return empresa_; }

    // The row to ProdutoSelecionado.
    void selecionarLinha(const LinhaBuscaProduto& l);

private:
    bool abrir(bool confirmar);
    void executar();
    db::Database banco_;
    int empresa_;
    OpcoesBuscaProduto opcoes_;
    ParametrosBuscaProduto parametros_;
    std::vector<LinhaBuscaProduto> linhas_;
    int atual_ = -1;
};

// A text of digits only with at most 11 characters (a product code).
bool CodigoProdutoValido(const QString& texto);
