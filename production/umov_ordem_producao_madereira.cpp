#include "production/umov_ordem_producao_madereira.h"

#include "frames/grade_detalhe.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/rotulo_link.h"
#include "frames/uconsulta.h"
#include "frames/relatorio_base.h"
#include "parties/campos_parte.h"
#include "parties/pesquisa_transportadora.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "printing/uimprimir_dos_cliente.h"
#include "production/impressao_ordem_madereira.h"
#include "sales/acoes_pedido_venda.h"
#include "services/erros.h"
#include "services/globais.h"
#include "services/globais_vendas.h"
#include "services/sistema.h"
#include "services/lancamento_estoque.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "stock/campos_estoque.h"
#include "stock/telas_estoque.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString tituloOrdemMadeira = QStringLiteral("Ordem de Produção...");

DeclaracaoCadastro declaracaoOrdemMadeira()
{
    AbrirParametrosEmpresa();
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("ORDEM_PRODUCAO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao.clear();
    d.campos = {QStringLiteral("EMISSAO"),           QStringLiteral("NUMERO_ORDEM_PRODUCAO"),
                QStringLiteral("NUMERO_CARGA"),      QStringLiteral("REGIAO"),
                QStringLiteral("OBSERVACAO"),        QStringLiteral("STATUS"),
                QStringLiteral("PREVISAO_EMBARQUE"), QStringLiteral("MOVIMENTA_ESTOQUE"),
                QStringLiteral("DESTINO"),           QStringLiteral("CADASTRO_MOTORISTA"),
                QStringLiteral("MOTORISTA"),         QStringLiteral("TRANSPORTADORA"),
                QStringLiteral("RESPONSAVEL")};
    // STATUS is moved by "Fechar" and the write-off only: a new order is
    // inserted "Pendente" with its row, and no save writes it again.
    d.camposSomenteInclusao = {QStringLiteral("STATUS")};
    d.commitRetaining = true;
    d.abreComConsulta = false;
    d.novoRegistroSomentePeloBotao = true;
    d.legendaLimpar = QStringLiteral("Limpar");
    d.rotuloCodigoObrigatorio = QStringLiteral("Número");
    d.classeConsulta = QStringLiteral("Tfrmcons_ordem_producao");
    d.textoPesquisaDescricao = false;
    d.modoPesquisa = QStringLiteral("s");
    d.padroes = {{QStringLiteral("STATUS"), QStringLiteral("Pendente")}};
    d.mensagemCodigoEmUso = QStringLiteral("O número %1 já estava em uso. A ordem foi gravada com o número %2.");
    return d;
}

DeclaracaoMovimento movimentoOrdemMadeira()
{
    DeclaracaoMovimento m = DeclaracaoItensOrdemMadeira();
    if (ParametroAtivo(QStringLiteral("UTILIZA_REFERENCIA")))
        m.colunaCodigo = QStringLiteral("REFERENCIA");
    return m;
}

// "N"/"NAO" store "Nao"; "S"/"SIM" store "Sim".
QString textoSimNao(const QString& digitado, bool padraoSim)
{
    const QString t = digitado.trimmed().toUpper();
    if (padraoSim)
        return t == QLatin1String("N") || t == QLatin1String("NAO") ? QStringLiteral("Nao") : QStringLiteral("Sim");
    return t == QLatin1String("S") || t == QLatin1String("SIM") ? QStringLiteral("Sim") : QStringLiteral("Nao");
}

} // namespace

Tfrmmov_ordem_producao_madereira::Tfrmmov_ordem_producao_madereira(QWidget* parent)
    : TfrmMovimentoBase(QStringLiteral("frmmov_ordem_producao"), tituloOrdemMadeira, declaracaoOrdemMadeira(),
                        movimentoOrdemMadeira(), parent)
{
    setObjectName(QStringLiteral("frmmov_ordem_producao_madereira"));
    porReferencia_ = ParametroAtivo(QStringLiteral("UTILIZA_REFERENCIA"));
    setores_ = ParametroAtivo(QStringLiteral("USA_SETOR_COMPOSICAO_PRODUTO"));
    complemento_ = ParametroAtivo(QStringLiteral("USA_COMPLEMENTO_PRODUTO"));
    lbCadastro->setText(QStringLiteral("Número"));
    edtCadastro->setMaxLength(8);

    ckmovimenta_estoque = adicionarMarcador(QStringLiteral("Movimenta Estoque"), QStringLiteral("MOVIMENTA_ESTOQUE"));
    edtdata_emissao = adicionarTexto(QStringLiteral("Data Emissão"), QStringLiteral("EMISSAO"));
    edtdata_emissao->setObjectName(QStringLiteral("edtdata_emissao"));
    edtdata_emissao->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    edtdata_emissao->setMaximumWidth(90);
    DataDeHojeAoEntrar(*this, edtdata_emissao, QStringLiteral("EMISSAO"));
    exigirData(edtdata_emissao, QStringLiteral("EMISSAO"),
               QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique..."), true);
    edtnumero_ordem_producao = adicionarTexto(QStringLiteral("Nº Ordem Produção"), QStringLiteral("NUMERO_ORDEM_PRODUCAO"));
    edtnumero_ordem_producao->setObjectName(QStringLiteral("edtnumero_ordem_producao"));
    edtnumero_ordem_producao->setMaximumWidth(130);
    juntarNaLinha(edtdata_emissao, edtnumero_ordem_producao);
    if (ParametroAtivo(QStringLiteral("OBRIGA_NUMERO_ORDEM_PRODUCAO")))
        exigirTexto(edtnumero_ordem_producao, QStringLiteral("Nº da Ordem de Produção"),
                    QStringLiteral("NUMERO_ORDEM_PRODUCAO"));
    edtnumero_carga = adicionarTexto(QStringLiteral("Nº Carga"), QStringLiteral("NUMERO_CARGA"));
    edtnumero_carga->setObjectName(QStringLiteral("edtnumero_carga"));
    edtnumero_carga->setMaximumWidth(90);
    edtprevisao_embarque = adicionarTexto(QStringLiteral("Prev.Embarque"), QStringLiteral("PREVISAO_EMBARQUE"));
    edtprevisao_embarque->setObjectName(QStringLiteral("edtprevisao_embarque"));
    edtprevisao_embarque->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    edtprevisao_embarque->setMaximumWidth(90);
    juntarNaLinha(edtnumero_carga, edtprevisao_embarque);
    edtdestino = adicionarTexto(QStringLiteral("Destino"), QStringLiteral("DESTINO"));
    edtdestino->setObjectName(QStringLiteral("edtdestino"));
    edtresponsavel = adicionarTexto(QStringLiteral("Responsável Carregamento"), QStringLiteral("RESPONSAVEL"));
    edtresponsavel->setObjectName(QStringLiteral("edtresponsavel"));
    juntarNaLinha(edtdestino, edtresponsavel);

    CampoReferencia transportadora;
    transportadora.cadastro = cadastros::transportadora();
    transportadora.coluna = QStringLiteral("TRANSPORTADORA");
    transportadora.rotulo = QStringLiteral("Transportadora");
    edttransportadora = adicionarReferencia(transportadora);
    edttransportadora->setObjectName(QStringLiteral("edttransportadora"));

    // The driver: its number in the carrier's list, and a name that may be typed.
    edtcadastro_motorista = new ui::DataCodeEdit(this);
    edtcadastro_motorista->setObjectName(QStringLiteral("edtcadastro_motorista"));
    edtcadastro_motorista->bind(dsquery, QStringLiteral("CADASTRO_MOTORISTA"));
    edtcadastro_motorista->codeEdit()->setMaxLength(8);
    edtcadastro_motorista->codeEdit()->setMaximumWidth(70);
    edtcadastro_motorista->descriptionEdit()->hide();
    edtcadastro_motorista->setMaximumWidth(100);
    edtcadastro_motorista->setLookup([this](ui::Trigger) {
        const int transportadora = query1->field(QStringLiteral("TRANSPORTADORA")).isNull()
                                       ? 0
                                       : query1->field(QStringLiteral("TRANSPORTADORA")).asInt();
        RespostaPesquisa r;
        {
            RestaurarTelaAtiva restaurar{windowTitle()};
            r = PesquisarMotoristaTransportadora(transportadora);
        }
        if (!r.escolheu())
            return;
        if (!query1->isEditing())
            query1->edit();
        query1->field(QStringLiteral("CADASTRO_MOTORISTA")).setInt(r.codigo);
        aplicarMotorista();
    });
    edtcadastro_motorista->setOpenRegistration([this] {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmcad_transportadora"), nullptr, true);
    });
    connect(edtcadastro_motorista, &ui::DataCodeEdit::left, this, [this] { aplicarMotorista(); });
    adicionarCampo(QStringLiteral("Motorista"), edtcadastro_motorista);
    edtmotorista = adicionarTexto(QStringLiteral("Nome do Motorista"), QStringLiteral("MOTORISTA"));
    edtmotorista->setObjectName(QStringLiteral("edtmotorista"));
    juntarNaLinha(edtcadastro_motorista, edtmotorista);

    CampoReferencia regiao;
    regiao.cadastro = cadastros::regiao();
    regiao.coluna = QStringLiteral("REGIAO");
    regiao.rotulo = QStringLiteral("Região");
    edtregiao = adicionarReferencia(regiao);
    edtregiao->setObjectName(QStringLiteral("edtregiao"));

    meobservacao = adicionarMemo(QStringLiteral("Observações"), QStringLiteral("OBSERVACAO"));
    meobservacao->setObjectName(QStringLiteral("meobservacao"));
    meobservacao->setCharCase(ui::CharCase::Upper);
    meobservacao->setMaximumHeight(48);

    lblstatus = new QLabel(this);
    lblstatus->setObjectName(QStringLiteral("lblstatus"));
    lblstatus->setStyleSheet(QStringLiteral("font-weight: bold; color: #a00000;"));
    linhaCodigo()->addStretch(1);
    linhaCodigo()->addWidget(lblstatus);
    // The import stores the order first: the field being typed in is left
    // before, by the label and by F12.
    declareAction(QStringLiteral("importar_pedidos"),
                  {[this](ui::Trigger) { lblimportarClick(); }, nullptr, Qt::Key_F12, false, true});
    lblimportar = CriarRotuloLink(QStringLiteral("Importar Pedidos ( F12 )"), QStringLiteral("lblimportar"), this,
                                  [this] { runAction(QStringLiteral("importar_pedidos"), ui::Trigger::Button); },
                                  QColor(Qt::blue));
    linhaCodigo()->addWidget(lblimportar);

    montar();

    // A production order generated from a sales order is looked for again
    // where its header is stored, under the sales order's lock: another
    // station may have generated it since it was offered. The lock ends with
    // the store, never held while a message is read or the screen waits.
    query1->antesEscrever = [this](bool inserindo) {
        if (!inserindo || pedidoGerado_ <= 0 || query1->field(QStringLiteral("NUMERO")).asInt() != pedidoGerado_)
            return;
        const SituacaoOrdemProducaoPedido situacao =
            VerificarOrdemProducaoPedidoTravado(*trquery1, EmpresaAtual, pedidoGerado_);
        if (situacao != SituacaoOrdemProducaoPedido::Livre)
            throw ErroRecusa(MensagemOrdemProducaoPedido(situacao, pedidoGerado_));
    };

    // The item grid.
    const QString codigo = movimento().colunaCodigo;
    const bool chapas = ParametroAtivo(QStringLiteral("UTILIZA_CHAPAS_PALLETS_OP"));
    const bool peso = ParametroAtivo(QStringLiteral("UTILIZA_PESO_OP"));
    int larguraDescricao = chapas ? 320 : 427;
    if (peso)
        larguraDescricao -= 61;
    QList<ui::ColumnSpec> colunas{
        {codigo, porReferencia_ ? QStringLiteral("Referência") : QStringLiteral("Produto"), 80, {}, {}, {}, {}, false,
         ui::CharCase::Upper},
        {QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("Descrição do Produto"), larguraDescricao, {}, {}, {}, {},
         true},
        {QStringLiteral("UNIDADE_PRODUTO"), QStringLiteral("UN"), 30, Qt::AlignCenter, {}, {}, {}, true},
    };
    if (peso)
        colunas.append({QStringLiteral("PESO"), QStringLiteral("Peso"), 60, {}, QStringLiteral(",0.00"),
                        QStringLiteral("0.00")});
    colunas.append({QStringLiteral("SALDO"), QStringLiteral("Estoque"), 75, {}, QStringLiteral(",0.000"), {}, {}, true});
    colunas.append({QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 75, {}, QStringLiteral(",0.000"),
                    QStringLiteral("0.000")});
    if (chapas) {
        colunas.append({QStringLiteral("VOLUME"), QStringLiteral("N° Chapas"), 60, {}, QStringLiteral(",0.00"), {}, {},
                        true});
        colunas.append({QStringLiteral("NUMERO_PALLETS"), QStringLiteral("N° Pallets"), 60, {}, QStringLiteral(",0.00"),
                        {}, {}, true});
    }
    ui::ColumnSpec autorizado{QStringLiteral("AUTORIZADO"), QStringLiteral("Autorizado"), 65, Qt::AlignCenter, {}, {},
                              {}, true};
    autorizado.pickList = {QStringLiteral("Sim"), QStringLiteral("Nao")};
    colunas.append(autorizado);
    colunas.append({QStringLiteral("PEDIDO_NUMERO"), QStringLiteral("Nr. Pedido"), 70, {}, {}, {}, {}, true});
    ui::ColumnSpec embalado{QStringLiteral("EMBALADO"), QStringLiteral("Embalado"), 65, Qt::AlignCenter};
    embalado.pickList = {QStringLiteral("Sim"), QStringLiteral("Não")};
    colunas.append(embalado);

    auto& d = grade->dados;
    d.setTextSetter(codigo, [this, codigo](db::Field, const QString& t) {
        auto& dados = grade->dados;
        const ItemIdentificado item =
            IdentificarItemMovimento(*trquery1, EmpresaAtual,
                                     porReferencia_ ? ModoIdentificacao::Referencia : ModoIdentificacao::Codigo, t,
                                     TipoItemExigido::Produto);
        CamposItemGrade campos;
        campos.produto = QStringLiteral("PRODUTO");
        campos.descricao = QStringLiteral("DESCRICAO_PRODUTO");
        campos.unidade = QStringLiteral("UNIDADE_PRODUTO");
        campos.referencia = QStringLiteral("REFERENCIA");
        campos.complementoNaDescricao = complemento_;
        PreencherItemGrade(dados, item, campos);
        preencherProduto(dados, item.aceito ? item.produto : 0);
        return dados.field(codigo).value();
    });
    d.setTextSetter(QStringLiteral("AUTORIZADO"),
                    [](db::Field, const QString& t) { return QVariant(textoSimNao(t, true)); });
    d.setTextSetter(QStringLiteral("EMBALADO"),
                    [](db::Field, const QString& t) { return QVariant(textoSimNao(t, false)); });
    const auto novaLinha = d.onNewRecord;
    d.onNewRecord = [novaLinha](db::RecordSet& r) {
        novaLinha(r);
        r.field(QStringLiteral("AUTORIZADO")).setString(QStringLiteral("Sim"));
        r.field(QStringLiteral("EMBALADO")).setString(QStringLiteral("Não"));
    };
    montarGrade(colunas);
    d.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("NUMERO")).setInt(query1->field(QStringLiteral("NUMERO")).asInt());
        r.field(QStringLiteral("AUTORIZADO")).setString(QStringLiteral("Sim"));
        r.field(QStringLiteral("EMBALADO")).setString(QStringLiteral("Não"));
    };
    dbproduto = grade;
    dbproduto->setObjectName(QStringLiteral("dbproduto"));
    dbproduto->colunaCodigo(codigo, [this] { return PesquisarProdutoGrade(windowTitle(), false); },
                            CadastroDaColuna(QStringLiteral("Tfrmcad_produto"), tituloOrdemMadeira));
    if (peso)
        dbproduto->colunaDecimal(QStringLiteral("PESO"));
    dbproduto->destinoSubida = edtregiao->codeEdit();

    // The grid goes onto the first page; the sector tab beside it.
    pcordem = new QTabWidget(this);
    pcordem->setObjectName(QStringLiteral("pcordem"));
    auto* paginaProdutos = new QWidget(pcordem);
    auto* lp = new QVBoxLayout(paginaProdutos);
    lp->setContentsMargins(2, 2, 2, 2);
    if (auto* raiz = qobject_cast<QVBoxLayout*>(layout()))
        raiz->removeWidget(dbproduto);
    lp->addWidget(dbproduto);
    pcordem->addTab(paginaProdutos, QStringLiteral(" Produtos "));
    auto* paginaSetores = new QWidget(pcordem);
    auto* ls = new QVBoxLayout(paginaSetores);
    ls->setContentsMargins(2, 2, 2, 2);
    dbsetor = new QTableWidget(paginaSetores);
    dbsetor->setObjectName(QStringLiteral("dbsetor"));
    dbsetor->setColumnCount(7);
    dbsetor->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição do Produto"),
                                        QStringLiteral("Setor"), QStringLiteral("Descrição do Setor"),
                                        QStringLiteral("Qtd. Prod."), QStringLiteral("Tempo"),
                                        QStringLiteral("Estimado")});
    dbsetor->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbsetor->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbsetor->verticalHeader()->hide();
    for (int c : {0, 2, 4, 5, 6})
        dbsetor->setColumnWidth(c, 70);
    dbsetor->setColumnWidth(1, 300);
    dbsetor->setColumnWidth(3, 220);
    ls->addWidget(dbsetor);
    pcordem->addTab(paginaSetores, QStringLiteral(" Setores de Produção "));
    pcordem->setTabVisible(1, setores_);
    adicionarAbaixoDoFormulario(pcordem);
    QWidget::setTabOrder(meobservacao, dbproduto);

    btnfechar = adicionarBotao(QStringLiteral("Fechar"), QStringLiteral("btnfechar"), btnExcluir);
    // Closing changes the order's status: the field being typed in is left
    // first.
    declareAction(QStringLiteral("fechar"), {[this](ui::Trigger) { btnfecharClick(); }, btnfechar, 0, false, true});
    btnimprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir"), btnfechar);
    connect(btnimprimir, &QPushButton::clicked, this, [this] { btnimprimirClick(); });
    resize(1000, 660);
}

void Tfrmmov_ordem_producao_madereira::preencherProduto(db::RecordSet& linha, int produto)
{
    double saldo = 0, volume = 0, pallets = 0, peso = 0;
    bool existe = false;
    if (produto > 0) {
        trquery1->ensureActive();
        db::Query q(*trquery1, QStringLiteral("SELECT SALDO, VOLUME, NUMERO_PALLETS, PESO_LIQUIDO FROM PRODUTO "
                                              "WHERE EMPRESA = :E AND CADASTRO = :C"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("C"), produto);
        q.open();
        if (!q.isEmpty()) {
            existe = true;
            const auto v = [&q](int i) { return q.field(i).isNull() ? 0.0 : os::roundHalfAway(q.field(i).asDouble(), 2); };
            saldo = v(0);
            volume = v(1);
            pallets = v(2);
            peso = v(3);
        }
    }
    const auto definir = [&linha, existe](const char* campo, double v) {
        linha.field(QString::fromLatin1(campo)).setValue(existe ? QVariant(v) : QVariant());
    };
    definir("SALDO", saldo);
    definir("VOLUME", volume);
    definir("NUMERO_PALLETS", pallets);
    definir("PESO", peso);
}

void Tfrmmov_ordem_producao_madereira::aplicarMotorista()
{
    const db::Field motorista = query1->field(QStringLiteral("CADASTRO_MOTORISTA"));
    if (motorista.isNull())
        return;
    trquery1->ensureActive();
    db::Query q(*trquery1, QStringLiteral("SELECT SEQ, NOME FROM IT_TRANSPORTADORA_MOTORISTA WHERE EMPRESA = :E AND "
                                          "CADASTRO = :C AND SEQ = :S"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), query1->field(QStringLiteral("TRANSPORTADORA")).isNull()
                                      ? 0
                                      : query1->field(QStringLiteral("TRANSPORTADORA")).asInt());
    q.setInt(QStringLiteral("S"), motorista.asInt());
    q.open();
    if (!query1->isEditing())
        query1->edit();
    if (q.isEmpty()) {
        // The typed name stays.
        query1->field(QStringLiteral("CADASTRO_MOTORISTA")).setValue(QVariant());
    } else {
        query1->field(QStringLiteral("MOTORISTA")).setString(q.field(1).asString().trimmed());
    }
    dsquery->reload();
}

void Tfrmmov_ordem_producao_madereira::valoresPadrao(db::RecordSet& r)
{
    const QDate hoje = HojeEstacao();
    r.field(QStringLiteral("EMISSAO")).setDate(hoje);
    r.field(QStringLiteral("STATUS")).setString(QStringLiteral("Pendente"));
    r.field(QStringLiteral("MOVIMENTA_ESTOQUE")).setString(setores_ ? QStringLiteral("2") : QStringLiteral("1"));
    if (PedidoOrdemProducao < 1)
        r.field(QStringLiteral("NUMERO_ORDEM_PRODUCAO"))
            .setString(QStringLiteral("%1/%2").arg(hoje.day(), 2, 10, QLatin1Char('0')).arg(hoje.month(), 2, 10, QLatin1Char('0')));
    else
        r.field(QStringLiteral("NUMERO_ORDEM_PRODUCAO")).setString(QString::number(PedidoOrdemProducao));
}

void Tfrmmov_ordem_producao_madereira::iniciarRegistro()
{
    pcordem->setCurrentIndex(0);
    if (NumeroDocumento > 0 && FormularioAberto(QStringLiteral("Tfrmmov_ordem_producao_madereira_geracao"))) {
        carregar(NumeroDocumento);
        if (query1->state() == db::DatasetState::Insert)
            limpar();
        return;
    }
    if (PedidoOrdemProducao <= 0) {
        limpar();
        return;
    }
    // The order takes the sales order's number: a new row under a chosen code.
    const int pedido = PedidoOrdemProducao;
    limpar();
    // Looked for again as stored now; the store looks once more under the
    // sales order's lock.
    trquery1->ensureActive();
    const SituacaoOrdemProducaoPedido situacao = VerificarOrdemProducaoPedido(*trquery1, EmpresaAtual, pedido);
    if (situacao != SituacaoOrdemProducaoPedido::Livre) {
        PedidoOrdemProducao = 0;
        MensagemAtencao(MensagemOrdemProducaoPedido(situacao, pedido));
        limpar();
        return;
    }
    query1->field(QStringLiteral("NUMERO")).setInt(pedido);
    ModoCadastro = 2;
    dsquery->reload();
    edtdata_emissao->setFocus();
    pedidoGerado_ = pedido;
    PedidoOrdemProducao = 0;
    try {
        // Stored: the header is the sales order's and no later save inserts it.
        if (ImportarPedidosVenda(ModoImportacao::Pedido, pedido))
            pedidoGerado_ = 0;
    } catch (const ErroRecusa& e) {
        // Generated by another station meanwhile: nothing of this one stays.
        trquery1->rollbackRetaining();
        pedidoGerado_ = 0;
        MensagemAtencao(e.mensagem());
        limpar();
    }
}

void Tfrmmov_ordem_producao_madereira::registroCarregado()
{
    TfrmMovimentoBase::registroCarregado();
    lblstatus->setText(query1->isActive() ? query1->field(QStringLiteral("STATUS")).asString() : QString());
    CalcularTemposSetor();
}

bool Tfrmmov_ordem_producao_madereira::verificarCampos()
{
    return TfrmMovimentoBase::verificarCampos();
}

void Tfrmmov_ordem_producao_madereira::aposGravar(const QVariant& codigo)
{
    // A save of the user's own "Gravar" prints, then starts a new order;
    // when a report finds nothing to print the order stays shown.
    const ui::Trigger origem = origemGravacao();
    if ((origem == ui::Trigger::Button || origem == ui::Trigger::Key) && !ImprimirOrdem(codigo.toInt()))
        QTimer::singleShot(0, this, [this, codigo] { carregar(codigo); });
}

void Tfrmmov_ordem_producao_madereira::btnimprimirClick()
{
    // The save a print makes first does not print again: it does not come
    // from the "Gravar" button. A save refused there prints nothing, so the
    // stored order is never printed for the one on the screen.
    if (btnimprimir->hasFocus() && !GravarAntesDaGrade(*this))
        return;
    ImprimirOrdem(numeroDocumento());
}

bool Tfrmmov_ordem_producao_madereira::ImprimirOrdem(int numero)
{
    NumeroDocumento = numero;
    if (Confirmar(QStringLiteral("Deseja Imprimir a Ordem de Produção?"))) {
        PerguntarDestinoRelatorio(true, true, this);
        Tfrmimprimir_dos_cliente hub(this);
        hub.btnordem_producaoClick();
        TituloTelaAtiva = windowTitle();
    }
    trquery1->ensureActive();
    if (ParametroAtivo(QStringLiteral("UTILIZA_RESUMO_CARGA")) &&
        Confirmar(QStringLiteral("Deseja Imprimir o Resumo do Carregamento?"))) {
        const std::vector<LinhaResumoCarregamento> linhas = LerResumoCarregamento(*trquery1, EmpresaAtual, numero);
        if (linhas.empty()) {
            MensagemAtencao(MensagemRelatorioSemDados);
            return false;
        }
        const QDateTime emissao = query1->field(QStringLiteral("EMISSAO")).isNull()
                                      ? QDateTime()
                                      : query1->field(QStringLiteral("EMISSAO")).asDateTime();
        const int destino = PerguntarDestinoRelatorio(false, false, this);
        auto relatorio = RelatorioResumoCarregamento(linhas, emissao);
        relatorio->relatorio.setPaperCode(TipoPapel);
        SaidaRelatorio(relatorio->relatorio, destino, this);
    }
    if (ParametroAtivo(QStringLiteral("UTILIZA_LISTA_MATERIAIS"))) {
        const std::vector<LinhaMaterialOrdem> linhas = LerMateriaisOrdem(*trquery1, EmpresaAtual, numero);
        if (Confirmar(QStringLiteral("Deseja Imprimir a Lista dos Materias e Estoque?"))) {
            if (linhas.empty()) {
                MensagemAtencao(MensagemRelatorioSemDados);
                return false;
            }
            const int destino = PerguntarDestinoRelatorio(false, false, this);
            auto relatorio = RelatorioEstoqueMateriais(linhas);
            relatorio->relatorio.setPaperCode(TipoPapel);
            SaidaRelatorio(relatorio->relatorio, destino, this);
        }
    }
    return true;
}

RegrasItemMovimento Tfrmmov_ordem_producao_madereira::regrasItem()
{
    return RegrasItemOrdemMadeira([] { return AgoraEstacao(); });
}

QString Tfrmmov_ordem_producao_madereira::observacaoMovimento() const
{
    return QStringLiteral("Nr. Ordem Produção ") + query1->field(QStringLiteral("NUMERO_ORDEM_PRODUCAO")).asString() +
           QStringLiteral("  ") + query1->field(QStringLiteral("STATUS")).asString();
}

void Tfrmmov_ordem_producao_madereira::CalcularTemposSetor()
{
    dbsetor->setRowCount(0);
    const int numero = numeroDocumento();
    if (!setores_ || numero <= 0)
        return;
    trquery1->ensureActive();
    const std::vector<LinhaSetorOrdem> linhas = ::CalcularTemposSetor(*trquery1, EmpresaAtual, numero, true);
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    dbsetor->setRowCount(static_cast<int>(linhas.size()));
    for (int i = 0; i < static_cast<int>(linhas.size()); ++i) {
        const LinhaSetorOrdem& l = linhas[static_cast<size_t>(i)];
        const QStringList textos{QString::number(l.produto), l.descricaoProduto, l.setor, l.descricaoSetor,
                                 br.toString(l.quantidadeSetor, 'f', 3), l.tempo, l.tempoEstimado};
        for (int c = 0; c < textos.size(); ++c) {
            auto* item = new QTableWidgetItem(textos[c]);
            if (c >= 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Blue once the sector has produced the whole quantity.
            item->setForeground(l.concluido() ? QColor(Qt::blue) : QColor(Qt::black));
            dbsetor->setItem(i, c, item);
        }
    }
}

void Tfrmmov_ordem_producao_madereira::lblimportarClick()
{
    ModoPesquisa = QStringLiteral("n");
    RotuloPesquisa = QStringLiteral("Digite o número da carga que deseja importar.");
    TextoPesquisa.clear();
    {
        RestaurarTelaAtiva restaurar{QStringLiteral("Importação dos Pedidos.")};
        MostrarConsulta();
    }
    const QString carga = TextoPesquisa.trimmed();
    TextoPesquisa.clear();
    if (carga.isEmpty()) {
        MensagemAtencao(QStringLiteral("Número de Carga não informado."));
        return;
    }
    bool ok = false;
    const int numero = carga.toInt(&ok);
    if (!ok || numero <= 0) {
        MensagemAtencao(MensagemImportacaoVazia(ModoImportacao::Carga));
        return;
    }
    if (!GravarAntesDaGrade(*this))
        return;
    ModoCadastro = 0;
    if (!Confirmar(QStringLiteral("Deseja realmente importar os pedidos de venda \rcom o número de carga ") + carga +
                   QStringLiteral(" ?")))
        return;
    ImportarPedidosVenda(ModoImportacao::Carga, numero);
}

bool Tfrmmov_ordem_producao_madereira::ImportarPedidosVenda(ModoImportacao modo, int numero)
{
    trquery1->ensureActive();
    const std::vector<LinhaImportacao> linhas = ListarImportacaoOrdemMadeira(*trquery1, EmpresaAtual, modo, numero);
    if (linhas.empty()) {
        MensagemAtencao(MensagemImportacaoVazia(modo));
        edtnumero_carga->setFocus();
        return false;
    }
    if (!query1->isEditing())
        query1->edit();
    const LinhaImportacao& primeira = linhas.front();
    if (primeira.previsaoEntrega.isValid())
        query1->field(QStringLiteral("PREVISAO_EMBARQUE")).setDate(primeira.previsaoEntrega);
    // The order's production remarks are free text; the production order
    // keeps what its column holds and says so when that is not all of it.
    const QString& observacao = primeira.observacaoProducao;
    const int largura = TamanhoColunaTexto(*trquery1, QStringLiteral("ORDEM_PRODUCAO"), QStringLiteral("OBSERVACAO"));
    if (largura > 0 && observacao.size() > largura)
        MensagemAtencao(QStringLiteral("As Observações de Produção do Pedido têm %1 caracteres. A Ordem de Produção "
                                       "guarda os %2 primeiros. Verifique...")
                            .arg(observacao.size())
                            .arg(largura));
    query1->field(QStringLiteral("OBSERVACAO")).setString(largura > 0 ? observacao.left(largura) : observacao);
    dsquery->reload();
    if (!GravarAntesDaGrade(*this))
        return false;
    auto& d = grade->dados;
    for (const LinhaImportacao& l : linhas) {
        d.append();
        d.field(QStringLiteral("PRODUTO")).setInt(l.produto);
        d.field(QStringLiteral("REFERENCIA")).setString(l.referencia);
        d.field(QStringLiteral("DESCRICAO_PRODUTO")).setString(complemento_ ? l.complemento : l.descricao);
        d.field(QStringLiteral("UNIDADE_PRODUTO")).setString(l.unidade);
        d.field(QStringLiteral("QUANTIDADE")).setDouble(l.quantidade);
        if (!l.embalado.isEmpty())
            d.field(QStringLiteral("EMBALADO")).setString(l.embalado);
        d.field(QStringLiteral("SALDO")).setDouble(l.saldo);
        d.field(QStringLiteral("PEDIDO_NUMERO")).setInt(l.pedido);
        d.field(QStringLiteral("PEDIDO_SEQ")).setInt(l.seqPedido);
        d.field(QStringLiteral("VOLUME")).setDouble(l.volume);
        d.field(QStringLiteral("NUMERO_PALLETS")).setDouble(l.pallets);
        d.field(QStringLiteral("PESO")).setDouble(l.peso);
        if (!gravarItem())
            grade->cancelar();
    }
    reabrirItens();
    CalcularTemposSetor();
    dbproduto->setFocus();
    return true;
}

void Tfrmmov_ordem_producao_madereira::btnfecharClick()
{
    const int numero = numeroDocumento();
    // The closing works on the stored order, read again: what was typed is
    // stored, dropped or kept first, as the user answers.
    if (!deixarLinha())
        return;
    grade->cancelar();
    if (numero > 0)
        carregar(numero);
    if (numero <= 0 || query1->state() == db::DatasetState::Insert) {
        MensagemAtencao(MensagemFechamento(ResultadoFechamento::Inexistente));
        limpar();
        return;
    }
    const QString status = query1->field(QStringLiteral("STATUS")).asString();
    if (status == QLatin1String("Pendente") &&
        !Confirmar(QStringLiteral("Desejas Realmente Fechar a Ordem de Produção ?")))
        return;
    ResultadoFechamento r = ResultadoFechamento::Inexistente;
    try {
        db::Transaction& tr = *trquery1;
        tr.ensureActive();
        r = FecharOrdemProducaoMadeira(tr, EmpresaAtual, numero, AgoraEstacao());
        if (r == ResultadoFechamento::Fechada)
            tr.commitRetaining();
        else
            tr.rollbackRetaining();
    } catch (const ErroLancamentoEstoque& e) {
        trquery1->rollbackRetaining();
        MensagemAtencao(e.mensagem());
        carregar(numero);
        return;
    } catch (const ErroRegistroEmUso& e) {
        trquery1->rollbackRetaining();
        MensagemAtencao(e.mensagem());
        carregar(numero);
        return;
    }
    if (r != ResultadoFechamento::Fechada) {
        MensagemAtencao(MensagemFechamento(r));
        limpar();
        return;
    }
    carregar(numero);
    GravarLogSistema(UsuarioAtual, TelaAtual, QStringLiteral("Número ") + QString::number(numero),
                     QStringLiteral("Alteração"), observacaoMovimento());
    limpar();
}
