#pragma once
// Rules of the stock documents, testable without a screen: how a typed code
// names an item, the checks of each document's items, and each document's
// declaration on the movement frame with its postings.
#include "frames/movimento_base.h"

#include <QDateTime>
#include <QString>

namespace db {
class Transaction;
}

// How the code column names the item.
enum class ModoIdentificacao { Codigo, CodigoBarra, Referencia };

// How the product documents (entries and issues) name their products, by the
// company's switches: the bar code with stock per bar code, else the
// reference, else the code.
ModoIdentificacao ModoIdentificacaoProduto();
// What the document takes: finished products, raw materials, or either.
enum class TipoItemExigido { Produto, Material, Qualquer };

struct ItemIdentificado {
    bool encontrado = false; // a row of PRODUTO was named
    bool aceito = false;     // and it passes the type and inactive checks
    bool pelaPesquisa = false; // the text was the code the lookup just chose
    QString mensagem;        // why a found item was refused
    int produto = 0;
    QString codigo;          // what the code column keeps (bar code, reference or code)
    QString referencia;
    QString descricao;
    QString complemento;     // ESPESSURA_TECNICA
    QString unidade;
    double precoVenda = 0;
    double precoCusto = 0;
    double compraUltimoCusto = 0;
};

// The item a typed text names: by code, by bar code (exactly as typed), or
// by reference (upper case; a reference several items share names the
// lowest code; an unknown reference is tried as a code, and a text that is no
// number names nothing). Every path makes the same type and inactive checks;
// a screen that takes the lookup's choice as it is reads pelaPesquisa.
ItemIdentificado IdentificarItemMovimento(db::Transaction& tr, int empresa, ModoIdentificacao modo,
                                          const QString& texto, TipoItemExigido tipo);
// A customer requisition item's total: price × quantity, two decimals.
double TotalItemRequisicaoCliente(double preco, double quantidade);

// The code column's lookup hands over the item it chose: the next text the
// column receives, when it is that code, names that very item even where the
// column holds references (another item's reference may equal the code), and
// the column then keeps the item's own reference.
void EscolherItemPelaPesquisa(int produto);
// The item a lookup answered (its code), with the same checks.
ItemIdentificado LerItemMovimento(db::Transaction& tr, int empresa, int produto, TipoItemExigido tipo);

// The balance test of an issue: refused when the item's stock is kept, the
// switch is on and the stock would not cover the quantity. With
// mesmoItem, only the increase over the stored quantity counts (product
// issues count nothing then: the stored row is not tested again).
struct SaldoConferido {
    bool controlaEstoque = false;
    bool verifica = false;
    double saldo = 0;
    double quantidade = 0;
    double quantidadeAnterior = 0;
    bool mesmoItem = false;
};
bool SaldoInsuficienteBaixa(const SaldoConferido& s);
bool SaldoInsuficienteRequisicao(const SaldoConferido& s);

// A product line that may post by bar code (entries and issues of
// products): its save records whether it moves the bar code's balance, from
// the company's switch then, and its change or deletion goes by that record.
void MarcarCodigoBarraLinha(ItemMovimento& item);
// The code the line posts by now, and the one its stored row posted by
// (none for a new line, or one that posted by product only).
QString CodigoBarraLinha(const ItemMovimento& item);
QString CodigoBarraAnteriorLinha(const ItemMovimento& item);

// ---- The documents ---------------------------------------------------------------

inline const QString HistoricoBaixaProduto = QStringLiteral("Baixa do Estoque dos Produtos");
inline const QString HistoricoEntradaMaterial = QStringLiteral("Entrada do Estoque dos Materiais");
inline const QString HistoricoRequisicaoCliente = QStringLiteral("Requisição de Materiais por Cliente");

struct ParametrosBaixaProduto {
    bool verificaSaldo = false;  // VERIFICA_ESTOQUE_PRODUTO_VENDA
    std::function<QDateTime()> agora;
};
DeclaracaoMovimento DeclaracaoBaixaProduto();
RegrasItemMovimento RegrasBaixaProduto(const ParametrosBaixaProduto& p);

struct ParametrosEntradaMaterial {
    bool centroCustoObrigatorio = false; // USA_CENTRO_CUSTO_REQUISICAO
    bool precoEntrada = false;           // UTILIZA_PRECO_ENTRADA_ESTOQUE
    std::function<QDateTime()> agora;
};
DeclaracaoMovimento DeclaracaoEntradaMaterial();
RegrasItemMovimento RegrasEntradaMaterial(const ParametrosEntradaMaterial& p);

struct ParametrosRequisicaoCliente {
    bool verificaSaldo = false; // VERIFICA_SALDO_MATERIAL_REQUIS
    std::function<QDateTime()> agora;
};
DeclaracaoMovimento DeclaracaoRequisicaoCliente();
RegrasItemMovimento RegrasRequisicaoCliente(const ParametrosRequisicaoCliente& p);

// The parameters of the current company and the station's clock.
ParametrosBaixaProduto ParametrosBaixaProdutoAtual();
ParametrosEntradaMaterial ParametrosEntradaMaterialAtual();
ParametrosRequisicaoCliente ParametrosRequisicaoClienteAtual();
