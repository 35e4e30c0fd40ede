#include "stock/movimento_produto.h"

#include "services/globais.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "stock/campos_estoque.h"
#include "stock/regras_estoque.h"
#include "stock/telas_estoque.h"

namespace {

bool porCodigoBarraProduto()
{
    return ModoIdentificacaoProduto() == ModoIdentificacao::CodigoBarra;
}

bool porReferenciaProduto()
{
    return ModoIdentificacaoProduto() == ModoIdentificacao::Referencia;
}

} // namespace

DeclaracaoMovimento ComColunaCodigoProduto(DeclaracaoMovimento m, const QString& colunaReferencia)
{
    if (porCodigoBarraProduto())
        m.colunaCodigo = QStringLiteral("CODIGO_BARRA");
    else if (porReferenciaProduto())
        m.colunaCodigo = colunaReferencia;
    m.colunasPuladas = {QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("ESPESSURA_TECNICA"),
                        QStringLiteral("UNIDADE_PRODUTO"), QStringLiteral("DESCRICAO_CENTRO")};
    return m;
}

void TfrmMovimentoProduto::adicionarFuncionarioEmissao()
{
    lbCadastro->setText(QStringLiteral("Número"));
    edtfuncionario = AdicionarFuncionario(*this);
    edtemissao = AdicionarEmissao(*this);
    exigirData(edtemissao, QStringLiteral("EMISSAO"),
               QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique..."));
}

void TfrmMovimentoProduto::montarGradeProduto(const QString& titulo, const QString& colunaReferencia)
{
    dbproduto = grade;
    dbproduto->setObjectName(QStringLiteral("dbproduto"));
    const bool porCodigoBarra = porCodigoBarraProduto();
    const bool porReferencia = porReferenciaProduto();
    const bool complemento = ParametroAtivo(QStringLiteral("USA_COMPLEMENTO_PRODUTO"));
    const bool centro = ParametroAtivo(QStringLiteral("USA_CENTRO_MOVIMENTA_ESTOQUE"));
    const ModoIdentificacao modo = porCodigoBarra  ? ModoIdentificacao::CodigoBarra
                                   : porReferencia ? ModoIdentificacao::Referencia
                                                   : ModoIdentificacao::Codigo;
    const QString colunaCodigo = movimento().colunaCodigo;
    QList<ui::ColumnSpec> colunas{
        {colunaCodigo, porCodigoBarra  ? QStringLiteral("Código Barra")
                       : porReferencia ? QStringLiteral("Referência")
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
    const bool referenciaPropria = porReferencia && colunaReferencia != QLatin1String("CODIGO_BARRA");
    dbproduto->dados.setTextSetter(
        colunaCodigo, [this, modo, campos, colunaCodigo, referenciaPropria](db::Field, const QString& t) {
            auto& d = dbproduto->dados;
            ItemIdentificado item = IdentificarItemMovimento(*trquery1, EmpresaAtual, modo, t, TipoItemExigido::Produto);
            // Only a typed product code is checked for its kind and activity;
            // a registered bar code or reference, or the product chosen in
            // the lookup, names its product as it is.
            if ((modo != ModoIdentificacao::Codigo || item.pelaPesquisa) && item.encontrado) {
                item.aceito = true;
                item.mensagem.clear();
            }
            PreencherItemGrade(d, item, campos);
            // The reference is kept in its own column; the bar code is then the product's code.
            if (referenciaPropria && item.aceito)
                d.field(QStringLiteral("CODIGO_BARRA")).setString(QString::number(item.produto));
            return referenciaPropria ? (item.aceito ? QVariant(item.codigo) : QVariant()) : d.field(colunaCodigo).value();
        });
    montarGrade(colunas);
    dbproduto->colunaCodigo(
        colunaCodigo, [this, porCodigoBarra] { return PesquisarProdutoGrade(windowTitle(), porCodigoBarra); },
        CadastroDaColuna(QStringLiteral("Tfrmcad_produto"), titulo));
    if (centro)
        ColunaCentroCusto(*dbproduto, *trquery1, titulo);
}

QString TfrmMovimentoProduto::observacaoMovimento() const
{
    return ObservacaoPessoa(edtfuncionario, query1->field(QStringLiteral("FUNCIONARIO")).value());
}

void TfrmMovimentoProduto::valoresPadrao(db::RecordSet& r)
{
    r.field(QStringLiteral("EMISSAO")).setDate(HojeEstacao());
}
