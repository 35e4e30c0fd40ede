#pragma once
// A product copied: a duplicate under a new code (in this company or another
// one), its in-process twin (an inactive semi-finished copy linked to it),
// and the copies kept in step in the sister companies when the company
// duplicates its product register.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace db {
class Database;
class Transaction;
} // namespace db

class Tfrmcad_produto;

// The detail tables each copy carries, in the order they are written.
const QStringList& TabelasDuplicacaoProduto();   // the duplicate (F12)
const QStringList& TabelasProdutoEmProcesso();   // the in-process twin (F11)
const QStringList& TabelasCopiaEmpresasProduto(); // the sister companies' copies

// The next code of a company: its highest item code plus one.
int ProximoCodigoItemEmpresa(db::Transaction& tr, int empresa);

// Copies every row of the product's detail tables of (empresaOrigem, origem)
// to (empresaDestino, destino); one insert-select per table.
void CopiarDetalhesProduto(db::Transaction& tr, const QStringList& tabelas, int empresaOrigem, int origem,
                           int empresaDestino, int destino);

// The duplicate of the current company's product `codigo` in `empresaDestino`
// under that company's next code, balance 0, with its packagings, composition,
// sub-assemblies, services, times and processes. All of it or nothing is
// written (the transaction stays open). Answers the new code.
int DuplicarProdutoManual(db::Transaction& tr, int codigo, int empresaDestino);

// The description of an in-process product: the source's, cut so that
// " - EM PROCESSO" fits whole in its 120 characters.
QString DescricaoProdutoEmProcesso(const QString& descricao);
// The in-process twin of the current company's product `codigo`: a new
// inactive item of the company, its detail rows (sector times excepted), and
// the source linked to it. All or nothing. Answers the new code.
int CadastrarProdutoEmProcesso(db::Transaction& tr, int codigo);

struct ResultadoCopiaEmpresasProduto {
    QList<int> inseridas;   // the code was free: the copy was created
    QList<int> atualizadas; // the code held this product's copy: brought up to date
    QList<int> puladas;     // the code holds another item there: untouched
    QList<int> semDireito;  // the user lacks the product register's right there: untouched
    QList<QPair<int, QString>> falhas; // company and the error that rolled it back
};
// Writes the current company's product into every other active company, one
// transaction per company. A copy is recognised by its code and the
// product's identity, whatever either is named. The balance of a copy and of
// its bar codes stays that company's own.
ResultadoCopiaEmpresasProduto CopiarProdutoEmpresas(const db::Database& banco, int codigo);

struct ResultadoExclusaoEmpresasProduto {
    QList<int> removidas;
    QList<int> usadas; // the copy is moved or composed there: kept
    QList<int> semDireito; // the user lacks the product register's right there: kept
};
// Removes the product's copies (and their detail rows) from every other
// company, inactive ones too, inside the deletion's transaction.
ResultadoExclusaoEmpresasProduto ExcluirProdutoEmpresas(db::Transaction& tr, int codigo);

// ---- The product screen's actions ----------------------------------------------------

// After a save of the user's own, with DUPLICA_CADASTRO_PRODUTO on.
void DuplicarCadastroEmpresas(int codigo);
// Inside the product's deletion, with DUPLICA_CADASTRO_PRODUTO on.
void ExcluirCadastroEmpresas(db::Transaction& tr, int codigo);
// F12 and F11.
void DuplicarCadastroProduto(Tfrmcad_produto& tela);
void CadastrarProdutoEmProcessoTela(Tfrmcad_produto& tela);
// "Ficha Montagem": the product's assemblies, MateriaPrimaAtual 0 afterwards.
void AbrirFichaMontagem(Tfrmcad_produto& tela);
