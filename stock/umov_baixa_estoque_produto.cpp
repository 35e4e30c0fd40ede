#include "stock/umov_baixa_estoque_produto.h"

#include "services/globais.h"
#include "services/udm.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "stock/campos_estoque.h"
#include "stock/regras_estoque.h"
#include "stock/telas_estoque.h"

namespace {

const QString tituloBaixa = QStringLiteral("Baixa do Estoque dos Produtos...");

DeclaracaoCadastro declaracaoBaixa()
{
    DeclaracaoCadastro d = DeclaracaoCabecalhoEstoque(
        QStringLiteral("BAIXA_ESTOQUE_PRODUTO"), {QStringLiteral("EMISSAO"), QStringLiteral("FUNCIONARIO")},
        QStringLiteral("O número %1 já estava em uso. A baixa foi gravada com o número %2."));
    return d;
}

DeclaracaoMovimento movimentoBaixa()
{
    DeclaracaoMovimento m = DeclaracaoBaixaProduto();
    if (ParametroAtivo(QStringLiteral("UTILIZA_MULTIPLO_CODIGO_BARRA")) || ParametroAtivo(QStringLiteral("UTILIZA_REFERENCIA")))
        m.colunaCodigo = QStringLiteral("CODIGO_BARRA");
    m.colunasPuladas = {QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("ESPESSURA_TECNICA"),
                        QStringLiteral("UNIDADE_PRODUTO"), QStringLiteral("DESCRICAO_CENTRO")};
    return m;
}

} // namespace

Tfrmmov_baixa_estoque_produto::Tfrmmov_baixa_estoque_produto(QWidget* parent)
    : TfrmMovimentoBase(QStringLiteral("frmmov_baixa_estoque_produto"), tituloBaixa, declaracaoBaixa(), movimentoBaixa(),
                        parent)
{
    lbCadastro->setText(QStringLiteral("Número"));
    edtfuncionario = AdicionarFuncionario(*this);
    edtemissao = AdicionarEmissao(*this);
    exigirData(edtemissao, QStringLiteral("EMISSAO"),
               QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique..."));
    montar();

    dbproduto = grade;
    dbproduto->setObjectName(QStringLiteral("dbproduto"));
    const bool multiplo = ParametroAtivo(QStringLiteral("UTILIZA_MULTIPLO_CODIGO_BARRA"));
    const bool referencia = !multiplo && ParametroAtivo(QStringLiteral("UTILIZA_REFERENCIA"));
    const bool complemento = ParametroAtivo(QStringLiteral("USA_COMPLEMENTO_PRODUTO"));
    const bool centro = ParametroAtivo(QStringLiteral("USA_CENTRO_MOVIMENTA_ESTOQUE"));
    const ModoIdentificacao modo = multiplo ? ModoIdentificacao::CodigoBarra
                                   : referencia ? ModoIdentificacao::Referencia
                                                : ModoIdentificacao::Codigo;
    const QString colunaCodigo = movimento().colunaCodigo;
    QList<ui::ColumnSpec> colunas{
        {colunaCodigo, multiplo ? QStringLiteral("Código Barra") : referencia ? QStringLiteral("Referência")
                                                                              : QStringLiteral("Código"),
         85, {}, {}, {}, {}, false, ui::CharCase::Upper},
        {complemento ? QStringLiteral("ESPESSURA_TECNICA") : QStringLiteral("DESCRICAO_PRODUTO"),
         QStringLiteral("Descrição do Produto"), 300, {}, {}, {}, {}, true},
        {QStringLiteral("UNIDADE_PRODUTO"), QStringLiteral("UN"), 30, Qt::AlignCenter, {}, {}, {}, true},
        {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 70, {}, QStringLiteral(",0.000"),
         QStringLiteral("0.000")},
    };
    if (centro) {
        colunas.append({QStringLiteral("CENTRO_CUSTO"), QStringLiteral("Centro Custo"), 80});
        colunas.append({QStringLiteral("DESCRICAO_CENTRO"), QStringLiteral("Descrição do Centro de Custo"), 196, {},
                        {}, {}, {}, true});
    }
    CamposItemGrade campos;
    campos.produto = QStringLiteral("PRODUTO");
    campos.codigo = QStringLiteral("CODIGO_BARRA");
    campos.descricao = complemento ? QStringLiteral("ESPESSURA_TECNICA") : QStringLiteral("DESCRICAO_PRODUTO");
    campos.unidade = QStringLiteral("UNIDADE_PRODUTO");
    dbproduto->dados.setTextSetter(colunaCodigo, [this, modo, campos, colunaCodigo](db::Field, const QString& t) {
        const ItemIdentificado item =
            IdentificarItemMovimento(*trquery1, EmpresaAtual, modo, t, TipoItemExigido::Produto);
        PreencherItemGrade(dbproduto->dados, item, campos);
        return dbproduto->dados.field(colunaCodigo).value();
    });
    montarGrade(colunas);
    dbproduto->colunaCodigo(
        colunaCodigo, [this, multiplo] { return PesquisarProdutoGrade(windowTitle(), multiplo); },
        CadastroDaColuna(QStringLiteral("Tfrmcad_produto"), tituloBaixa));
    if (centro)
        ColunaCentroCusto(*dbproduto, *trquery1, tituloBaixa);
}

RegrasItemMovimento Tfrmmov_baixa_estoque_produto::regrasItem()
{
    return RegrasBaixaProduto(ParametrosBaixaProdutoAtual());
}

QString Tfrmmov_baixa_estoque_produto::observacaoMovimento() const
{
    return ObservacaoPessoa(edtfuncionario, query1->field(QStringLiteral("FUNCIONARIO")).value());
}

void Tfrmmov_baixa_estoque_produto::valoresPadrao(db::RecordSet& r)
{
    r.field(QStringLiteral("EMISSAO")).setDate(HojeEstacao());
}
