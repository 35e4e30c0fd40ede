#include "production/umov_ordem_producao_faccao.h"

#include "frames/grade_detalhe.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "parties/campos_parte.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "printing/uimprimir_dos.h"
#include "production/umov_ordem_producao_faccao_grade_produto.h"
#include "sales/regras_item_pedido_venda.h"
#include "sales/tela_pedido_venda_comum.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "stock/campos_estoque.h"
#include "stock/telas_estoque.h"

#include <QFormLayout>
#include <QPushButton>

namespace {

const QString tituloOrdemFaccao = QStringLiteral("Ordem de Produção...");

DeclaracaoCadastro declaracaoOrdemFaccao()
{
    AbrirParametrosEmpresa();
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("ORDEM_PRODUCAO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao.clear();
    // QUANTIDADE is the items' sum, kept by their saves: a new order is
    // inserted with 0, before its first item, and no save writes it again.
    // STATUS stays empty.
    d.campos = {QStringLiteral("EMISSAO"),           QStringLiteral("NUMERO_ORDEM_PRODUCAO"),
                QStringLiteral("QUANTIDADE_FOLHAS"), QStringLiteral("TIPO_TECIDO"),
                QStringLiteral("OBSERVACAO"),        QStringLiteral("NUMERO_LOTE_FABRICACAO"),
                QStringLiteral("QUANTIDADE")};
    d.camposSomenteInclusao = {QStringLiteral("QUANTIDADE")};
    d.padroes = {{QStringLiteral("QUANTIDADE"), 0.0}};
    d.commitRetaining = true;
    d.abreComConsulta = false;
    d.novoRegistroSomentePeloBotao = true;
    d.legendaLimpar = QStringLiteral("Limpar");
    d.rotuloCodigoObrigatorio = QStringLiteral("Número");
    d.classeConsulta = QStringLiteral("Tfrmcons_ordem_producao");
    d.textoPesquisaDescricao = false;
    d.modoPesquisa = QStringLiteral("s");
    d.mensagemCodigoEmUso = QStringLiteral("O número %1 já estava em uso. A ordem foi gravada com o número %2.");
    return d;
}

bool porReferencia()
{
    return ParametroAtivo(QStringLiteral("UTILIZA_REFERENCIA"));
}

} // namespace

Tfrmmov_ordem_producao_faccao::Tfrmmov_ordem_producao_faccao(QWidget* parent)
    : TfrmMovimentoBase(QStringLiteral("frmmov_ordem_producao"), tituloOrdemFaccao, declaracaoOrdemFaccao(),
                        DeclaracaoItensOrdemFaccao(porReferencia()), parent)
{
    setObjectName(QStringLiteral("frmmov_ordem_producao_faccao"));
    porReferencia_ = porReferencia();
    lbCadastro->setText(QStringLiteral("Número"));
    edtCadastro->setMaxLength(8);

    edtnumero_lote_fabricacao = adicionarTexto(QStringLiteral("Nr. Lote Fab."), QStringLiteral("NUMERO_LOTE_FABRICACAO"));
    edtnumero_lote_fabricacao->setObjectName(QStringLiteral("edtnumero_lote_fabricacao"));
    edtnumero_lote_fabricacao->setMaximumLength(8);
    edtnumero_lote_fabricacao->setMaximumWidth(90);
    edtdata_emissao = adicionarTexto(QStringLiteral("Data Emissão"), QStringLiteral("EMISSAO"));
    edtdata_emissao->setObjectName(QStringLiteral("edtdata_emissao"));
    edtdata_emissao->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    edtdata_emissao->setMaximumWidth(90);
    DataDeHojeAoEntrar(*this, edtdata_emissao, QStringLiteral("EMISSAO"));
    exigirData(edtdata_emissao, QStringLiteral("EMISSAO"),
               QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique..."));
    juntarNaLinha(edtnumero_lote_fabricacao, edtdata_emissao);
    edtnumero_ordem_producao = adicionarTexto(QStringLiteral("Nº Ordem Produção"), QStringLiteral("NUMERO_ORDEM_PRODUCAO"));
    edtnumero_ordem_producao->setObjectName(QStringLiteral("edtnumero_ordem_producao"));
    edtnumero_ordem_producao->setMaximumLength(15);
    edtnumero_ordem_producao->setMaximumWidth(130);
    edtquantidade_folhas = adicionarTexto(QStringLiteral("Qtde Folhas"), QStringLiteral("QUANTIDADE_FOLHAS"));
    edtquantidade_folhas->setObjectName(QStringLiteral("edtquantidade_folhas"));
    edtquantidade_folhas->setDisplayFormat(QStringLiteral(",0.00"));
    edtquantidade_folhas->setEditFormat(QStringLiteral("0.000"));
    edtquantidade_folhas->setMaximumWidth(90);
    juntarNaLinha(edtnumero_ordem_producao, edtquantidade_folhas);
    edttipo_tecido = adicionarTexto(QStringLiteral("Descrição do Tipo do Tecido"), QStringLiteral("TIPO_TECIDO"));
    edttipo_tecido->setObjectName(QStringLiteral("edttipo_tecido"));
    edttipo_tecido->setMaximumLength(50);
    meobservacao = adicionarMemo(QStringLiteral("Observações"), QStringLiteral("OBSERVACAO"));
    meobservacao->setObjectName(QStringLiteral("meobservacao"));
    meobservacao->setCharCase(ui::CharCase::Upper);
    meobservacao->setMaximumHeight(48);

    montar();

    const QString codigo = movimento().colunaCodigo;
    QList<ui::ColumnSpec> colunas{
        {codigo, porReferencia_ ? QStringLiteral("Referência") : QStringLiteral("Produto"), 90, {}, {}, {}, {}, false,
         ui::CharCase::Upper},
        {QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("Descrição do Produto"), 330, {}, {}, {}, {}, true},
        {QStringLiteral("UNIDADE_PRODUTO"), QStringLiteral("UN"), 30, Qt::AlignCenter, {}, {}, {}, true},
        {QStringLiteral("COR"), QStringLiteral("Código"), 60},
        {QStringLiteral("DESCRICAO_COR"), QStringLiteral("Descrição da Cor"), 170, {}, {}, {}, {}, true},
        {QStringLiteral("LOTE"), QStringLiteral("Lote"), 70},
        {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 85, {}, QStringLiteral(",0.000"), {}, {}, true},
        {QStringLiteral("QUANTIDADE_BAIXADA"), QStringLiteral("Baixado"), 85, {}, QStringLiteral(",0.000"), {}, {}, true},
    };
    auto& d = grade->dados;
    d.setTextSetter(codigo, [this, codigo](db::Field, const QString& t) {
        trquery1->ensureActive();
        preencherProduto(IdentificarItemMovimento(*trquery1, EmpresaAtual,
                                                  porReferencia_ ? ModoIdentificacao::Referencia
                                                                 : ModoIdentificacao::Codigo,
                                                  t, TipoItemExigido::Produto));
        return grade->dados.field(codigo).value();
    });
    d.setTextSetter(QStringLiteral("COR"), [this](db::Field, const QString& t) {
        preencherCor((QStringLiteral("0") + t.trimmed()).toInt());
        return grade->dados.field(QStringLiteral("COR")).value();
    });
    d.setTextSetter(QStringLiteral("LOTE"), [this](db::Field, const QString& t) -> QVariant {
        trquery1->ensureActive();
        const RegraLoteItem r =
            LerLoteDigitadoItem(*trquery1, EmpresaAtual, grade->dados.field(QStringLiteral("PRODUTO")).asInt(), t);
        if (!r.mensagem.isEmpty())
            MensagemAtencao(r.mensagem);
        return db::codeOrNull(r.lote);
    });
    montarGrade(colunas);
    RxDBGrid1 = grade;
    RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));

    // A stored row whose product was replaced is kept only with the sizes
    // typed again for the new product.
    const auto gravar = d.gravarLinha;
    d.gravarLinha = [gravar](bool inserindo, const DadosGradeDetalhe::ValorLinha& valor,
                             const DadosGradeDetalhe::DefinirValorLinha& definir) {
        const int produto = valor(QStringLiteral("PRODUTO")).toInt();
        if (TrocaProdutoSemGrade(inserindo, produto, valor(QStringLiteral("LAST_PRODUTO")).toInt(),
                                 valor(QStringLiteral("PRODUTO_GRADE")).toInt()))
            MensagemAtencao(MensagemTrocaProdutoFaccao, true);
        gravar(inserindo, valor, definir);
        definir(QStringLiteral("PRODUTO_GRADE"), produto);
    };

    // Enter on the colour: the sizes of a row with a product; a row without
    // one ends the list and leaves for "Gravar".
    RxDBGrid1->colunaSaida = QStringLiteral("COR");
    RxDBGrid1->saiNoEnter = [this] {
        if (RxDBGrid1->dados.field(QStringLiteral("PRODUTO")).asInt() <= 0)
            return true;
        informarGrade();
        return false;
    };
    RxDBGrid1->colunaRetorno(QStringLiteral("COR"), codigo);
    RxDBGrid1->colunaRetorno(QStringLiteral("LOTE"), QStringLiteral("COR"));
    RxDBGrid1->destinoSubida = edttipo_tecido;
    RxDBGrid1->aoSairColuna = [this](const QString& campo) {
        if (campo != QLatin1String("LOTE"))
            return true;
        const auto& d = RxDBGrid1->dados;
        const auto valor = [&d](const char* c) { return d.field(QString::fromLatin1(c)).asInt(); };
        if (d.isActive() && !d.isEmpty() &&
            LoteGuardadoItemFaccao(valor("LOTE"), valor("LAST_LOTE"), valor("PRODUTO"), valor("LAST_PRODUTO")))
            return true;
        trquery1->ensureActive();
        return pedidovenda::SairColunaLoteItem(*RxDBGrid1, *trquery1, EmpresaAtual);
    };
    RxDBGrid1->colunaCodigo(codigo, [this] { return PesquisarProdutoGrade(windowTitle(), false); },
                            CadastroDaColuna(QStringLiteral("Tfrmcad_produto"), tituloOrdemFaccao));
    RxDBGrid1->colunaCodigo(
        QStringLiteral("COR"),
        [this] {
            PedidoPesquisa p;
            p.modo = QStringLiteral("n");
            p.indiceNome = QStringLiteral("IDXDESCRICAO_COR");
            p.indiceAlternativo = QStringLiteral("IDXDESCRICAO_COR");
            RestaurarTelaAtiva restaurar{windowTitle()};
            const RespostaPesquisa r =
                Pesquisar(p, [] { AbrirFormulario(QStringLiteral("Tfrmcons_cores"), nullptr, true); });
            return r.escolheu() && r.codigo > 0 ? QString::number(r.codigo) : QString();
        },
        CadastroDaColuna(QStringLiteral("Tfrmcad_cores"), tituloOrdemFaccao));
    RxDBGrid1->colunaCodigo(
        QStringLiteral("LOTE"),
        [this]() -> QString {
            trquery1->ensureActive();
            const std::optional<QString> referencia =
                ReferenciaLoteProduto(*trquery1, EmpresaAtual, RxDBGrid1->dados.field(QStringLiteral("PRODUTO")).asInt());
            if (!referencia)
                return {};
            RestaurarTelaAtiva restaurar{windowTitle()};
            const RespostaPesquisa r = pedidovenda::PesquisarLoteProducao(*referencia);
            return r.escolheu() ? QString::number(r.codigo) : QString();
        },
        CadastroDaColuna(QStringLiteral("Tfrmmov_programacao_lote"), tituloOrdemFaccao));
    edttotal->setObjectName(QStringLiteral("edtquantidade"));

    btnimprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir"), btnGravar);
    connect(btnimprimir, &QPushButton::clicked, this, [this] { btnimprimirClick(ui::Trigger::Button); });
    // F2 (the customer history) is the frame's.
    keys().addAction({Qt::Key_F1, Qt::NoModifier, [this] {
                          RestaurarTelaAtiva restaurar{windowTitle()};
                          AbrirFormulario(QStringLiteral("Tfrmajuda_tecla_funcao"), nullptr, true);
                      }});
    resize(1000, 640);
}

void Tfrmmov_ordem_producao_faccao::preencherProduto(const ItemIdentificado& item)
{
    auto& d = grade->dados;
    CamposItemGrade campos;
    campos.produto = QStringLiteral("PRODUTO");
    campos.descricao = QStringLiteral("DESCRICAO_PRODUTO");
    campos.unidade = QStringLiteral("UNIDADE_PRODUTO");
    // By reference the row keeps the text typed (the product's own reference
    // when the lookup chose it); by code the product's reference.
    if (porReferencia_)
        campos.codigo = QStringLiteral("REFERENCIA");
    else
        campos.referencia = QStringLiteral("REFERENCIA");
    PreencherItemGrade(d, item, campos);
    QVariant grade;
    if (item.aceito) {
        db::Query q(*trquery1,
                    QStringLiteral("SELECT GRADE_PRODUTO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("C"), item.produto);
        q.open();
        if (!q.isEmpty() && !q.field(0).isNull())
            grade = q.field(0).asInt();
    }
    d.field(QStringLiteral("GRADE_PRODUTO")).setValue(grade);
}

void Tfrmmov_ordem_producao_faccao::preencherCor(const QVariant& cor)
{
    auto& d = grade->dados;
    QVariant codigo, descricao;
    if (cor.toInt() > 0) {
        trquery1->ensureActive();
        db::Query q(*trquery1, QStringLiteral("SELECT DESCRICAO FROM CORES WHERE EMPRESA = :E AND CADASTRO = :C"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("C"), cor.toInt());
        q.open();
        if (!q.isEmpty()) {
            codigo = cor.toInt();
            descricao = q.field(0).asString();
        }
    }
    d.field(QStringLiteral("COR")).setValue(codigo);
    d.field(QStringLiteral("DESCRICAO_COR")).setValue(descricao);
}

void Tfrmmov_ordem_producao_faccao::informarGrade()
{
    auto& d = RxDBGrid1->dados;
    if (!d.isActive() || (d.isEmpty() && !d.isEditing()))
        return;
    const int produto = d.field(QStringLiteral("PRODUTO")).asInt();
    PedidoGradeItem p;
    p.tabela = TabelaItemGrade::OrdemProducao;
    p.numero = numeroDocumento();
    p.seq = d.field(QStringLiteral("SEQ")).asInt();
    p.produto = produto;
    p.grade = d.field(QStringLiteral("GRADE_PRODUTO")).asInt();
    p.referencia = d.field(QStringLiteral("REFERENCIA")).asString();
    p.descricaoProduto = d.field(QStringLiteral("DESCRICAO_PRODUTO")).asString();
    p.descricaoCor = d.field(QStringLiteral("DESCRICAO_COR")).asString();
    const std::optional<GradeConfirmada> r = InformarGradeItem(p, this);
    const int guardado = d.field(QStringLiteral("LAST_PRODUTO")).asInt();
    // Nothing confirmed for a replaced product: its old sizes go, and the
    // row, left without quantity, is removed when stored.
    if (!r && !(guardado > 0 && produto != guardado))
        return;
    if (!d.isEditing())
        d.edit();
    d.field(QStringLiteral("PRODUTO_GRADE")).setInt(produto);
    for (int n = 0; n < TamanhosGrade; ++n)
        d.field(ColunaTamanho(QStringLiteral("QUANTIDADE_TAMANHO_GRADE_"), n))
            .setDouble(r ? r->quantidades[static_cast<size_t>(n)] : 0.0);
    d.field(QStringLiteral("QUANTIDADE")).setDouble(r ? os::roundHalfAway(r->total, 3) : 0.0);
    RxDBGrid1->viewport()->update();
}

RegrasItemMovimento Tfrmmov_ordem_producao_faccao::regrasItem()
{
    return RegrasItemOrdemFaccao();
}

void Tfrmmov_ordem_producao_faccao::valoresPadrao(db::RecordSet& r)
{
    r.field(QStringLiteral("EMISSAO")).setDate(HojeEstacao());
}

QString Tfrmmov_ordem_producao_faccao::referenciaLog(const QVariant&) const
{
    return QStringLiteral("Nr. Ordem Produção ") + query1->field(QStringLiteral("NUMERO_ORDEM_PRODUCAO")).asString();
}

void Tfrmmov_ordem_producao_faccao::aposGravar(const QVariant& codigo)
{
    mostrarTotal();
    // The user's own save (its button or F10) prints the order; the save made
    // on the way into the items does not.
    if (origemGravacao() == ui::Trigger::Button || origemGravacao() == ui::Trigger::Key)
        imprimir(codigo.toInt());
}

void Tfrmmov_ordem_producao_faccao::btnimprimirClick(ui::Trigger origem)
{
    // A save refused prints nothing, not the stored order for the one shown.
    if (origem == ui::Trigger::Button && (!GravarAntesDaGrade(*this) || numeroDocumento() <= 0))
        return;
    imprimir(numeroDocumento());
}

void Tfrmmov_ordem_producao_faccao::imprimir(int numero)
{
    ChaveDocumento chave;
    chave.numero = numero;
    DefinirChaveDocumento(chave);
    // No destination is asked: the garment order prints on the text printer only.
    ImpressaoDos = 2;
    {
        Tfrmimprimir_dos hub(this);
        hub.btnordem_producaoClick();
    }
    TituloTelaAtiva = windowTitle();
}
