#include "tests/support/mes_empresa/cadastros_produtos.h"

#include "frames/cadastro_base.h"
#include "frames/grade_detalhe.h"
#include "materials/ucad_estrutura_materia_prima.h"
#include "materials/ucad_materia_prima.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"
#include "products/composicao_produto.h"
#include "products/ucad_grupo_produto.h"
#include "products/ucad_produto.h"
#include "products/ucad_subgrupo_produto.h"
#include "tests/support/mes_empresa/cadastro_tela.h"
#include "tests/support/mes_empresa/passos_mes.h"
#include "tests/support/mes_empresa/passos_telas.h"

#include <QPushButton>
#include <QTabWidget>

#include <functional>

namespace mes_empresa {
namespace cadastros_produtos_detalhe {

using namespace passos_detalhe;

// How many rows a query finds (its parameters bound).
int Contar(const db::Database& banco, const QString& sql, const QVariantMap& parametros)
{
    db::Transaction tr(banco, db::readCommittedNoWait());
    db::Query q(tr, sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.setValue(it.key(), it.value());
    q.open();
    const int n = q.field(0).asInt();
    tr.commit();
    return n;
}

// A row typed on its registration screen: its key typed as the user types
// it (the code, or the parent and then the code), what the user fills in,
// saved by the button; `conferir` must then find it once.
void GravarNaTela(const db::Database& banco, TfrmCadastroBase& tela, const std::function<void()>& digitarChave,
                  const QVariantMap& valores, const QString& conferir, const QVariantMap& chave, const QString& nome)
{
    Mostrar(tela);
    digitarChave();
    if (!tela.query1->isEditing())
        tela.query1->edit();
    for (auto it = valores.begin(); it != valores.end(); ++it)
        tela.query1->field(it.key()).setValue(it.value());
    tela.gravar(ui::Trigger::Button);
    if (Contar(banco, conferir, chave) != 1)
        Falhar(QStringLiteral("cadastro"), nome + QStringLiteral(" não gravado pela tela"));
}

// The stored item brought back by its code, as the user types it to add
// what its grids hold.
void Reabrir(TfrmCadastroBase& tela, int codigo, QWidget* seguinte)
{
    // The save left the screen without an active field: the user is back on it.
    Mostrar(tela);
    Digitar(tela.edtCadastro, QString::number(codigo), seguinte);
    if (tela.query1->field(QStringLiteral("CADASTRO")).asInt() != codigo || tela.ModoCadastro != 0)
        Falhar(QStringLiteral("cadastro"), QStringLiteral("PRODUTO ") + QString::number(codigo) +
                                              QStringLiteral(" não reaberto pela tela"));
}

// A row typed into a detail grid: each cell as the user types it, the row
// posted (the grid's own checks and numbering run).
void DigitarLinha(GradeDetalhe& grade, const QList<QPair<QString, QString>>& celulas)
{
    grade.dados.append();
    for (const auto& [coluna, texto] : celulas)
        grade.dados.field(coluna).setText(texto);
    grade.dados.post();
}

} // namespace cadastros_produtos_detalhe

using namespace cadastros_produtos_detalhe;

void CadastrarProdutos(const db::Database& banco, int empresa)
{
    const QString estrutura = QString::fromLatin1(EstruturaMaterial);
    // The material structure node the material screen asks for (the
    // company classifies its materials by structure).
    {
        Tfrmcad_estrutura_materia_prima tela;
        GravarNaTela(
            banco, tela,
            [&] { Digitar(tela.edtCadastro, QString(estrutura).remove(QLatin1Char('.')), tela.edtdescricao); },
            {{"DESCRICAO", QStringLiteral("CHAPAS DE ACO")}, {"TIPO", QStringLiteral("Analítico")}},
            QStringLiteral("SELECT COUNT(*) FROM ESTRUTURA_MATERIA_PRIMA WHERE EMPRESA = :E AND CADASTRO = :C "
                           "AND TIPO = :T"),
            {{"E", empresa}, {"C", estrutura}, {"T", QStringLiteral("Analítico")}},
            QStringLiteral("ESTRUTURA_MATERIA_PRIMA ") + estrutura);
    }
    // The raw material on the material screen: bought and used by the
    // kilogram, its ICMS situation (national goods, taxed in full) and its
    // kind in the SPED (raw material); then its bar code, the GTIN the
    // supplier's file names.
    {
        Tfrmcad_materia_prima tela;
        Cadastrar(banco, empresa, tela, QStringLiteral("PRODUTO"), Chapa,
                   {{"DESCRICAO", QStringLiteral("CHAPA DE ACO 2MM")},
                    {"REFERENCIA", QStringLiteral("CH-20")},
                    {"ESTRUTURA", estrutura},
                    {"UNIDADE_COMPRA", QStringLiteral("KG")},
                    {"UNIDADE", QStringLiteral("KG")},
                    {"CLASSIFICACAO_FISCAL", QStringLiteral("72085100")},
                    {"TRIBUTO", QStringLiteral("000")},
                    {"TIPO_ITEM_PRODUTO", 1}},
                   tela.edtdescricao);
        Reabrir(tela, Chapa, tela.edtdescricao);
        tela.pcultima_compra->setCurrentWidget(tela.tscodigo_barra);
        DigitarLinha(*tela.dbcodigo_barra, {{QStringLiteral("CODIGO_BARRA"), QString::fromLatin1(CodigoBarraChapa)}});
        if (Contar(banco,
                   QStringLiteral("SELECT COUNT(*) FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :E AND PRODUTO = :P "
                                  "AND CODIGO_BARRA = :B"),
                   {{"E", empresa}, {"P", Chapa}, {"B", QString::fromLatin1(CodigoBarraChapa)}}) != 1)
            Falhar(QStringLiteral("cadastro"), QStringLiteral("código de barras não gravado pela tela"));
    }
    // The product group and its subgroup the product screen asks for.
    {
        Tfrmcad_grupo_produto tela;
        GravarNaTela(
            banco, tela,
            [&] { Digitar(tela.edtCadastro, QString::number(GrupoProduto), tela.edtdescricao); },
            {{"DESCRICAO", QStringLiteral("MOVEIS DE ACO")}},
            QStringLiteral("SELECT COUNT(*) FROM GRUPO_PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C"),
            {{"E", empresa}, {"C", GrupoProduto}}, QStringLiteral("GRUPO_PRODUTO"));
    }
    {
        Tfrmcad_subgrupo_produto tela;
        GravarNaTela(
            banco, tela,
            [&] {
                Digitar(tela.edtpai->codeEdit(), QString::number(GrupoProduto), tela.edtCadastro);
                Digitar(tela.edtCadastro, QString::number(SubgrupoProduto), tela.edtdescricao);
            },
            {{"DESCRICAO", QStringLiteral("ARMARIOS")}},
            QStringLiteral("SELECT COUNT(*) FROM SUBGRUPO_PRODUTO WHERE EMPRESA = :E AND GRUPO = :G AND CADASTRO = :C"),
            {{"E", empresa}, {"G", GrupoProduto}, {"C", SubgrupoProduto}}, QStringLiteral("SUBGRUPO_PRODUTO"));
    }
    // The company shows the products' technical composition.
    Executar(banco, QStringLiteral("UPDATE PARSIS SET USA_COMPOSICAO_TECNICA_PRODUTO = '2' WHERE EMPRESA = :E"),
             {{"E", empresa}});
    // The cabinet on the product screen with its new-item defaults (a
    // finished product among them) and what the user types; then its
    // composition: the sheet, by the kilogram, on the composition page.
    {
        Tfrmcad_produto tela;
        Cadastrar(banco, empresa, tela, QStringLiteral("PRODUTO"), Armario,
                   {{"DESCRICAO", QStringLiteral("ARMARIO DE ACO 2 PORTAS")},
                    {"REFERENCIA", QStringLiteral("ARM-2")},
                    {"UNIDADE", QStringLiteral("UN")},
                    {"GRUPO", GrupoProduto},
                    {"SUBGRUPO", SubgrupoProduto},
                    {"PRECO_VENDA", 450.0},
                    {"CLASSIFICACAO_FISCAL", QStringLiteral("94031000")},
                    {"TRIBUTO", QStringLiteral("000")},
                    {"TIPO_ITEM_PRODUTO", 4}},
                   tela.edtdescricao);
        Reabrir(tela, Armario, tela.edtdescricao);
        tela.pc->setCurrentWidget(tela.tscomposicao);
        ComposicaoProduto& composicao = tela.composicao();
        tela.pccomposicao->setCurrentWidget(composicao.tsbase_composicao);
        DigitarLinha(*composicao.dbbase_composicao, {{QStringLiteral("MATERIA_PRIMA"), QString::number(Chapa)},
                                              {QStringLiteral("QUANTIDADE"), QString::number(ChapaPorArmario)
                                                                                  .replace(QLatin1Char('.'),
                                                                                           QLatin1Char(','))}});
        if (Contar(banco,
                   QStringLiteral("SELECT COUNT(*) FROM PRODUTO_COMPOSICAO WHERE EMPRESA = :E AND PRODUTO = :P "
                                  "AND MATERIA_PRIMA = :M AND QUANTIDADE = :Q"),
                   {{"E", empresa}, {"P", Armario}, {"M", Chapa}, {"Q", ChapaPorArmario}}) != 1)
            Falhar(QStringLiteral("cadastro"), QStringLiteral("composição não gravada pela tela"));
    }
}

} // namespace mes_empresa
