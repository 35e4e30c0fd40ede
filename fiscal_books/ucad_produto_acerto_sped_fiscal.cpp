/*
 * Lets the user correct products for the SPED file one at a time, and supplies the lookup that
 * lists those still pending. The declaration tells the base class which PRODUTO columns to write
 * and which rows to step through; the constructor binds a field to each of them except the review
 * mark. verificarCampos refuses rows that are not products or lack a required value, and
 * antesGravar sets the mark to "2", which removes the row from the stepping condition. The lookup
 * reuses the ordinary product lookup with its filters preset.
 */
#include "fiscal_books/ucad_produto_acerto_sped_fiscal.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "products/campos_item.h"
#include "services/globais.h"
#include "services/mensagens.h"

namespace {

// Unlike the party screens, this one also writes two figures, PRECO_VENDA and SALDO. TIPO_PRODUTO
// is read but not written, since verificarCampos needs it to recognise a product.
DeclaracaoCadastro declaracaoAcertoProduto()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("PRODUTO");
    d.rotuloDescricao = QStringLiteral("Descrição do Produto");
    d.exigenciaDescricao = QStringLiteral("Descrição do Produto");
    d.campos = {QStringLiteral("DESCRICAO"), QStringLiteral("UNIDADE"), QStringLiteral("GRUPO"), QStringLiteral("SUBGRUPO"),
                QStringLiteral("TRIBUTO"), QStringLiteral("CLASSIFICACAO_FISCAL"), QStringLiteral("TIPO_ITEM_PRODUTO"),
                QStringLiteral("GENERO_ITEM_PRODUTO"), QStringLiteral("LISTA_SERVICO"), QStringLiteral("IPI"),
                QStringLiteral("INATIVO"), QStringLiteral("ACERTO_CADASTRO_SPED_FISCAL"), QStringLiteral("PRECO_VENDA"),
                QStringLiteral("SALDO")};
    // The price and the balance are written as typed; a posting made
    // meanwhile by another station makes the save reload the row instead.
    d.camposLeitura = {QStringLiteral("TIPO_PRODUTO")};
    d.somenteAlteracao = true;
    d.abreComConsulta = false;
    d.commitRetaining = true;
    // This text must match the name of the lookup class at the end of the file; the compiler does
    // not compare them.
    d.classeConsulta = QStringLiteral("Tfrmcons_produto_acerto_sped_fiscal");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_PRODUTO");
    // Both parts must hold: a pending item whose TIPO_PRODUTO is not '2' is passed over here, and
    // verificarCampos refuses it if it is opened by its code.
    d.condicaoPassos = QStringLiteral("TIPO_PRODUTO = '2' AND ACERTO_CADASTRO_SPED_FISCAL = '1'");
    return d;
}

} // namespace

Tfrmcad_produto_acerto_sped_fiscal::Tfrmcad_produto_acerto_sped_fiscal(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_produto_acerto_sped_fiscal"),
                       QStringLiteral("Acerto do Cadastro dos Produtos (SPED FISCAL)"), declaracaoAcertoProduto(), parent)
{
    edtunidade = AdicionarUnidadeItem(*this, QStringLiteral("UNIDADE"), QStringLiteral("Unidade"), QStringLiteral("Produto"));
    CampoReferencia grupo;
    grupo.cadastro = cadastros::grupoProduto();
    grupo.coluna = QStringLiteral("GRUPO");
    grupo.rotulo = QStringLiteral("Grupo");
    edtgrupo = adicionarReferencia(grupo);
    DeclaracaoSubclasseItem subgrupo = SubgrupoProdutoItem();
    // The subgroup depends on the group, so edtgrupo must already exist when it is handed over.
    // The field comes back unplaced and is added to the screen by the separate adicionarCampo
    // call.
    const CampoSubclasseItem sub = CriarSubclasseItem(*this, this, QStringLiteral("edtsubgrupo"), subgrupo, edtgrupo);
    edtsubgrupo = sub.campo;
    adicionarCampo(QStringLiteral("SubGrupo"), edtsubgrupo);
    // sub is local to the constructor, so the lambda below keeps its own copy of the function. It
    // runs each time the group field is left, so the subgroup is read again under the group now
    // entered.
    const std::function<void()> releSubgrupo = sub.reler;
    connect(edtgrupo, &ui::DataCodeEdit::left, this, [releSubgrupo] { releSubgrupo(); });

    CampoReferencia tributo;
    tributo.cadastro = cadastros::tributo();
    tributo.coluna = QStringLiteral("TRIBUTO");
    tributo.rotulo = QStringLiteral("Tributo Icms");
    edttributo = adicionarReferencia(tributo);
    CampoReferencia ncm;
    ncm.cadastro = cadastros::classificacaoFiscal();
    ncm.coluna = QStringLiteral("CLASSIFICACAO_FISCAL");
    ncm.rotulo = QStringLiteral("Classificação");
    edtclassificacao_fiscal = adicionarReferencia(ncm);
    edtipi = adicionarTexto(QStringLiteral("%  I.P.I."), QStringLiteral("IPI"), ui::CharCase::Normal);
    edtipi->setMaximumWidth(110);
    // The three SPED fields are created together by the shared helper and then kept in this
    // screen's members, where verificarCampos finds edttipo_item_produto.
    const CamposSpedItem sped = AdicionarCamposSpedItem(*this);
    edttipo_item_produto = sped.edttipo_item_produto;
    edtgenero_item_produto = sped.edtgenero_item_produto;
    edtlista_servico = sped.edtlista_servico;
    edtpreco_venda = adicionarTexto(QStringLiteral("Preço Venda"), QStringLiteral("PRECO_VENDA"), ui::CharCase::Normal);
    edtestoque = adicionarTexto(QStringLiteral("Estoque"), QStringLiteral("SALDO"), ui::CharCase::Normal);
    // The price shows two decimals and the balance three, so 1.5 appears with one added zero in
    // the first and two in the second.
    edtpreco_venda->setDisplayFormat(QStringLiteral(",0.00"));
    edtestoque->setDisplayFormat(QStringLiteral(",0.000"));
    for (ui::DataLineEdit* e : {edtpreco_venda, edtestoque})
        e->setMaximumWidth(130);
    cbinativo = adicionarMarcador(QStringLiteral("Inativo"), QStringLiteral("INATIVO"));
    // These seven fields are the same seven that verificarCampos tests in exigidos; a field added
    // to one list belongs in the other. The casts give the braced list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(edtdescricao), static_cast<QWidget*>(edtunidade),
                       static_cast<QWidget*>(edtgrupo), static_cast<QWidget*>(edtsubgrupo),
                       static_cast<QWidget*>(edttributo), static_cast<QWidget*>(edtclassificacao_fiscal),
                       static_cast<QWidget*>(edttipo_item_produto)})
        marcarObrigatorio(w);
    montar();
}

void Tfrmcad_produto_acerto_sped_fiscal::screenShown()
{
    // The base goes first, so the TelaAtual set below is the value left in force.
    TfrmCadastroBase::screenShown();
    // The history of the product register receives the corrections.
    TelaAtual = CodigoTelaSistema(QStringLiteral("frmcad_produto"));
}

// The item's type is tested before its contents, because no field on this screen could correct it.
bool Tfrmcad_produto_acerto_sped_fiscal::verificarCampos()
{
    const auto texto = [this](const char* c) { return query1->field(QString::fromLatin1(c)).asString().trimmed(); };
    if (texto("TIPO_PRODUTO") != QLatin1String("2")) {
        MensagemAtencao(QStringLiteral("O Item  ") + texto("DESCRICAO") +
                        QStringLiteral("\restá configurado somente como Material. Para utilizá-lo, configure-o para Produto."));
        // The focus returns to edtCadastro, so that another item can be chosen.
        focar(edtCadastro);
        return false;
    }
    // Each entry ties a column to its message label and to the field that takes the focus. Their
    // order decides which missing value is reported first: with both UNIDADE and GRUPO blank, only
    // the unit is mentioned.
    const struct {
        const char* coluna;
        const char* rotulo;
        QWidget* campo;
    } exigidos[] = {{"DESCRICAO", "Descrição do Produto", edtdescricao},
                    {"UNIDADE", "Unidade do Produto", edtunidade},
                    {"GRUPO", "Grupo do Produto", edtgrupo},
                    {"SUBGRUPO", "SubGrupo do Produto", edtsubgrupo},
                    {"TRIBUTO", "Tributo do Icms", edttributo},
                    {"CLASSIFICACAO_FISCAL", "Classificação Fiscal", edtclassificacao_fiscal},
                    {"TIPO_ITEM_PRODUTO", "Tipo do Item do Produto", edttipo_item_produto}};
    // The labels contain accents and are read as UTF-8; the column names are plain ASCII, so the
    // Latin-1 conversion in texto is enough.
    for (const auto& e : exigidos)
        if (CampoTextoObrigatorio(texto(e.coluna), QString::fromUtf8(e.rotulo))) {
            focar(e.campo);
            return false;
        }
    return true;
}

void Tfrmcad_produto_acerto_sped_fiscal::antesGravar()
{
    // The mark is set on the row being saved and is written with the other columns listed in
    // d.campos. Saving an item already marked "2" leaves it at "2".
    query1->field(QStringLiteral("ACERTO_CADASTRO_SPED_FISCAL")).setValue(QStringLiteral("2"));
}

namespace {

// Makes a new state for each lookup opened, so these filters do not reach the ordinary product
// lookup. They are set before the base constructor receives the state.
std::shared_ptr<EstadoConsultaProduto> estadoConsultaAcertoProduto()
{
    auto e = std::make_shared<EstadoConsultaProduto>();
    e->filtros.tipo = TipoItensConsulta::Produtos;
    e->filtros.somenteAcertoSped = true;
    return e;
}

} // namespace

Tfrmcons_produto_acerto_sped_fiscal::Tfrmcons_produto_acerto_sped_fiscal(QWidget* parent)
    : Tfrmcons_produto(QStringLiteral("frmcons_produto_acerto_sped_fiscal"), estadoConsultaAcertoProduto(), parent)
{
    textoDoChamador = true;
    setWindowTitle(QStringLiteral("Consulta dos Produtos (Acerto do Sped Fiscal)"));
    // The state already fixes the list to products, so the two boxes for choosing products or
    // materials are hidden rather than left to contradict it.
    cblistar_somente_produto->hide();
    cblistar_somente_material->hide();
}
