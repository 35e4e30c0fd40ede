#pragma once
// The master data of one company copied over another's: for each table the
// destination's rows are replaced by the origin's, in one transaction, and a
// table whose destination rows are still named by the destination's
// documents is left as it is. Products can instead be merged.
#include "platform/db/database.h"
#include "platform/db/transaction.h"

#include <QString>
#include <QStringList>

#include <functional>

struct VarianteExportacao {
    bool suporte = false;
    QString objeto;        // the form's object name (its TELA_SISTEMA name)
    QString titulo;
    QStringList entradas;  // "caption (TABLE)", in the order of the copy
};
const VarianteExportacao& VarianteExportacaoMenu();
const VarianteExportacao& VarianteExportacaoSuporte();

// The text between the entry's first "(" and its first ")".
QString TabelaDaEntrada(const QString& entrada);

// Users and their rights stay each company's own: the menu variant lists
// them but never copies them.
bool TabelaForaDaExportacao(const VarianteExportacao& variante, const QString& tabela);

// Why the logged person may not copy between these companies, empty when he
// may: the copy rewrites the destination, so it needs him as the
// destination's administrator and the screen's right in both companies (his
// own user in each, never whoever has his code there).
QString RecusaExportacaoEmpresas(db::Transaction& tr, const VarianteExportacao& variante, int origem, int destino);

// Tax ids (masked, as PARSIS.CNPJ holds them) of the companies whose products
// are merged instead of replaced: the station's setting
// Cnpj_exportacao_produtos of kelmaris.ini, comma-separated; empty by default.
inline QStringList CnpjsExportacaoProdutosEspecifica;
void CarregarCnpjsExportacaoProdutos(const QString& arquivoIni);
bool UsaExportacaoProdutosEspecifica(const QString& cnpjEmpresaAtual);

struct PassoExportacao {
    bool ok = true;
    QString erro;
};

// Called before each statement of a table ("exclusao", "copia", "produtos").
using GanchoExportacao = std::function<void(const QString& tabela, const QString& passo)>;

// The documents of the company that still name its rows of the table
// (tables of the list being exported are not counted as documents).
QStringList DocumentosQueUsam(const db::Database& banco, const QString& tabela, int empresa,
                              const QStringList& tabelasExportadas);

// Deletes the destination's rows and copies the origin's in one transaction.
PassoExportacao CopiarTabela(const db::Database& banco, const QString& tabela, int origem, int destino,
                             const QStringList& tabelasExportadas, const GanchoExportacao& gancho = {});

// Adds the origin's products the destination lacks (stock and costs zero)
// and refreshes the merge columns of the destination's products from the
// origin's product of the same code; stock balances and costs stay.
PassoExportacao ExportarProdutosEspecifico(const db::Database& banco, int origem, int destino,
                                           const GanchoExportacao& gancho = {});
