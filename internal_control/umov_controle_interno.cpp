/*
 * Edits one internal control: a header row in query1, two detail grids for its product items and
 * due dates, and a strip of totals. The constructor builds the pages and hangs work on the
 * header's save, so the due dates and the discount shares are made in that same step. Customer,
 * representative, carrier, plate and driver fields copy register data into the header through
 * definir. Entering a grid saves the header first, and storing or deleting an item loads the
 * document again. The flags pelaGrade_ and checagensDoBotao_ tell the checks what started a save,
 * and representanteCarregado_ keeps the representative the document came with.
 */
#include "internal_control/umov_controle_interno.h"

#include "frames/dialogo_texto_registro.h"
#include "frames/maiusculas_digitadas.h"
#include "frames/formularios.h"
#include "frames/item_referencia.h"
#include "frames/usenha.h"
#include "frames/dialogos.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "printing/uimprimir_dos_cliente.h"
#include "internal_control/importacao_pedido_controle_interno.h"
#include "services/importacao_documentos.h"
#include "services/mensagem_programas.h"
#include "parties/campos_parte.h"
#include "parties/historico_cliente.h"
#include "parties/pesquisa_transportadora.h"
#include "platform/ui/data_controls.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/ui/data_source.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/value_text.h"
#include "sales/regras_item_pedido_venda.h"
#include "sales/tela_pedido_venda_comum.h"
#include "services/funcoes_negocio.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"

#include <QApplication>
#include <algorithm>
#include <utility>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString tituloControleInterno = QStringLiteral("Controle Interno...");
const QString telaControleInterno = QStringLiteral("frmmov_controle_interno");

// Marks the flag when the user types in the field's code.
void LembrarDigitacao(ui::DataCodeEdit* campo, bool& digitado)
{
    // The lambda holds a reference to the flag, so the flag has to outlive the connection; the
    // callers pass members of the form. The field is also the context object, which ends the
    // connection when the field is destroyed.
    QObject::connect(campo, &ui::DataCodeEdit::changedByUser, campo, [&digitado] { digitado = true; });
}

DeclaracaoCadastro declaracaoControleInterno()
{
    // The company parameters are opened here because this function runs in the constructor's
    // initializer list, ahead of the code in its body. The building methods read
    // ParsisEmpresaAtual right after, to choose which fields and columns to show.
    AbrirParametrosEmpresa();
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("CONTROLE_INTERNO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("CONTATO");
    d.classeConsulta = QStringLiteral("Tfrmcons_controle_interno");
    d.indiceNome = QStringLiteral("IDXEMISSAO_CONTROLE_INTERNO");
    d.textoPesquisaDescricao = false;
    d.modoPesquisa = QStringLiteral("s");
    d.rotuloCodigoObrigatorio = QStringLiteral("Número do Controle Interno");
    d.commitRetaining = true;
    d.abreComConsulta = false;
    d.novoRegistroSomentePeloBotao = true;
    d.legendaLimpar = QStringLiteral("Limpar");
    // The order of the placeholders matters: %1 is the number that was taken and %2 the one the
    // document was stored under.
    d.mensagemCodigoEmUso =
        QStringLiteral("O número %1 já estava em uso. O Controle Interno foi gravado com o número %2.");
    // Kept by the database from the customer register.
    d.camposLeitura = {QStringLiteral("NOME_CLIENTE")};
    // Fixed starting values of a new document. The commission starts at 0.0 and not at null.
    // Defaults that depend on the company, the user or the day are set in valoresPadrao.
    d.padroes = {{QStringLiteral("MOVIMENTA_ESTOQUE"), QStringLiteral("1")},
                 {QStringLiteral("STATUS_COMISSAO_REPRESENTANTE"), QStringLiteral("Pendente")},
                 {QStringLiteral("COMISSAO"), 0.0}};
    return d;
}

// Takes two formats because an amount is shown one way and typed another: the callers pass ",0.00"
// for the resting text and the plain "0.00" for the text being edited.
void formatoNumero(ui::DataLineEdit* campo, const QString& exibicao, const QString& edicao)
{
    campo->setAlignment(Qt::AlignRight);
    campo->setDisplayFormat(exibicao);
    campo->setEditFormat(edicao);
}



} // namespace

// The order of the steps matters. The pages are filled before the grids get their keys, and
// montarTotais has to run before destinoSubida is set, since it creates edtdespesa. montar comes
// when the fields, grids, keys and save hooks are in place.
Tfrmmov_controle_interno::Tfrmmov_controle_interno(QWidget* parent)
    : TfrmCadastroBase(telaControleInterno, tituloControleInterno, declaracaoControleInterno(), parent)
{
    // The password prompt is kept as a callable member; the setter of the item price hands it on
    // to DecidirPrecoItemCI.
    senhaPrevencao = [] { return SolicitarSenhaPrevencao(); };
    // A second name for the base form's own code field and not another widget, so changes made
    // through either pointer reach the same field.
    edtnumero = edtCadastro;
    edtnumero->setObjectName(QStringLiteral("edtnumero"));
    lbCadastro->setText(QStringLiteral("Número"));
    montarCabecalho();
    pc = AdicionarPaginas(*this);
    const auto pagina = [this](const QString& titulo, const QString& nome) {
        auto* p = new QWidget(pc);
        p->setObjectName(nome);
        pc->addTab(p, titulo);
        return p;
    };
    montarItens(pagina(QStringLiteral(" Produtos "), QStringLiteral("tsprodutos")));
    montarInformacoes(pagina(QStringLiteral("Informações Adicionais"), QStringLiteral("tsinformacoes")));
    montarVencimentos(pagina(QStringLiteral("Vencimentos"), QStringLiteral("tsvencimentos")));
    montarTotais(this);
    // Up on the first item's first column goes back to the amounts.
    dbitens->destinoSubida = edtdespesa;
    dbitens->definirTeclas(keys());
    dbvencimentos->definirTeclas(keys());
    // Runs after the header is written and works on the same transaction, trquery1. It relies on
    // antesGravar having filled baseVencimentos_ before the write. The notice is only put aside
    // here: aposGravar shows it, so no dialog waits on the user in the middle of the save.
    query1->aposEscrever = [this](bool) {
        // Due dates and discount shares in the header's own step: all or nothing.
        // Every save makes them (the print's and the one on entering the
        // grids too); only the user's own save tells rows that no longer add up.
        const int numero = inteiro("NUMERO");
        const QString aviso =
            GerarVencimentosControleInterno(*trquery1, EmpresaAtual, numero, baseVencimentos_, ModoParcelasAtual(), HojeEstacao());
        if (checagensDoBotao_ || origemGravacao() == ui::Trigger::Button || origemGravacao() == ui::Trigger::Key)
            avisoVencimentos_ = aviso;
        RatearDescontoItensCI(*trquery1, EmpresaAtual, numero);
    };
    keys().addAction({Qt::Key_F12, Qt::NoModifier, [this] { importarPedidos(); }});
    btnimprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir"), btnExcluir);
    connect(btnimprimir, &QPushButton::clicked, this, [this] { imprimirControleInterno(true); });
    montar();
    resize(1340, 720);
}

// ---- Values of the header ---------------------------------------------------------

QString Tfrmmov_controle_interno::texto(const char* coluna) const
{
    // Trimmed, so a column holding just blanks counts as empty in the tests made on it, such as
    // the one for the plate in aplicarPlaca.
    const db::Field f = query1->field(QString::fromLatin1(coluna));
    return f.asString().trimmed();
}

double Tfrmmov_controle_interno::valor(const char* coluna) const
{
    const db::Field f = query1->field(QString::fromLatin1(coluna));
    return f.asDouble();
}

int Tfrmmov_controle_interno::inteiro(const char* coluna) const
{
    const db::Field f = query1->field(QString::fromLatin1(coluna));
    return f.asInt();
}

// Writes one header column and puts the row in edit first if it is not there yet. An invalid
// variant and an empty string both become null, so QVariant() and QString() clear a column. A zero
// is a value and is stored as such, which is why the commission is reset with 0.0 while codes are
// reset with QVariant().
void Tfrmmov_controle_interno::definir(const char* coluna, const QVariant& v)
{
    if (!query1->isEditing())
        query1->edit();
    db::Field f = query1->field(QString::fromLatin1(coluna));
    if (!v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
        f.setNull();
    else
        f.setValue(v);
}

ValoresControleInterno Tfrmmov_controle_interno::valores() const
{
    // The values go in by position, so this order has to follow the members of
    // ValoresControleInterno: products, freight, expenses, insurance, discount, tax substitution.
    // The insurance has no field in the totals strip, yet it is handed to the total with the rest.
    return {valor("TOTAL_PRODUTO"), valor("VALOR_FRETE"), valor("VALOR_DESPESA"),
            valor("VALOR_SEGURO"), valor("VALOR_DESCONTO"), valor("VALOR_SUBSTITUICAO_TRIBUTARIA")};
}

// ---- Building the screen ---------------------------------------------------------

void Tfrmmov_controle_interno::montarCabecalho()
{
    const Parsis& s = ParsisEmpresaAtual();
    // "Nr. Pedido" beside the number: F4 the order lookup, Enter imports the
    // order into a new document; the link and F12 import any picked items.
    edtnumero_pedido = new ui::DataCodeEdit(this);
    edtnumero_pedido->setObjectName(QStringLiteral("edtnumero_pedido"));
    edtnumero_pedido->bind(dsquery, QStringLiteral("NUMERO_PEDIDO"));
    edtnumero_pedido->codeEdit()->setMaximumWidth(80);
    edtnumero_pedido->codeEdit()->setAlignment(Qt::AlignRight);
    edtnumero_pedido->descriptionEdit()->hide();
    edtnumero_pedido->setMaximumWidth(110);
    edtnumero_pedido->setLookup([this](ui::Trigger) { pesquisarPedido(); });
    auto* rotuloPedido = new QLabel(QStringLiteral("Nr. Pedido"), this);
    rotuloPedido->setBuddy(edtnumero_pedido->codeEdit());
    auto* lblimportar = new QLabel(QStringLiteral("<a href=\"#\">Importar Pedidos (F12)</a>"), this);
    lblimportar->setObjectName(QStringLiteral("lblimportar_pedidos"));
    lblimportar->setFocusPolicy(Qt::NoFocus);
    connect(lblimportar, &QLabel::linkActivated, this, [this] { importarPedidos(); });
    linhaCodigo()->addSpacing(20);
    linhaCodigo()->addWidget(rotuloPedido);
    linhaCodigo()->addWidget(edtnumero_pedido);
    linhaCodigo()->addSpacing(20);
    linhaCodigo()->addWidget(lblimportar);
    linhaCodigo()->addStretch();
    // Qt reports the main Enter as Key_Return and the one on the numeric pad as Key_Enter with
    // KeypadModifier, so both are registered. The action is tied to the order number's editor,
    // which leaves Enter in the other fields alone.
    for (const auto& [tecla, modificador] : {std::pair{int(Qt::Key_Return), Qt::NoModifier},
                                             std::pair{int(Qt::Key_Enter), Qt::KeypadModifier}})
        keys().addAction({tecla, modificador, [this] { enterNumeroPedido(); }, false, edtnumero_pedido->codeEdit()});

    CampoReferencia cliente;
    cliente.cadastro = cadastros::cliente();
    cliente.coluna = QStringLiteral("CLIENTE");
    cliente.rotulo = QStringLiteral("Cliente");
    // Only a customer typed brings its defaults: passing through the field
    // (or landing in it after a refused save) keeps what the header holds.
    cliente.aoSair = [this](const QVariant& c) {
        // std::exchange reads the flag and clears it in one step, before aplicarCliente runs.
        // Leaving the field a second time, for instance while one of the messages of
        // aplicarCliente is shown, then does not bring the defaults again over what the user has
        // changed.
        if (std::exchange(clienteDigitado_, false))
            aplicarCliente(c.toInt());
    };
    // A customer picked in the lookup is applied at once, whether or not something was typed
    // before.
    cliente.aoEscolher = [this](const QVariant& c) { aplicarCliente(c.toInt()); };
    edtcliente = adicionarReferencia(cliente);
    LembrarDigitacao(edtcliente, clienteDigitado_);
    // What was typed on one document says nothing of the next one shown
    // (a step or a lookup leaves the caret where it was).
    forgetWithRecord([this] {
        clienteDigitado_ = false;
        representanteDigitado_ = false;
        transportadoraDigitada_ = false;
        placaDigitada_ = false;
    });
    edtcliente->setObjectName(QStringLiteral("edtcliente"));
    edtdata_emissao = adicionarTexto(QStringLiteral("Data Emissão"), QStringLiteral("EMISSAO"));
    edtdata_emissao->setObjectName(QStringLiteral("edtdata_emissao"));
    edtdata_emissao->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    edtdata_emissao->setMaximumWidth(90);
    DataDeHojeAoEntrar(*this, edtdata_emissao, QStringLiteral("EMISSAO"));
    juntarNaLinha(edtcliente, edtdata_emissao);

    edtcontato = adicionarTexto(QStringLiteral("Contato"), QStringLiteral("CONTATO"));
    edtcontato->setMaximumLength(25);
    edtordem_compra = adicionarTexto(QStringLiteral("Ordem de Compra"), QStringLiteral("ORDEM_COMPRA"));
    edtordem_compra->setMaximumLength(15);
    edtnumero_entrega = adicionarTexto(QStringLiteral("Nº Entrega"), QStringLiteral("NUMERO_ENTREGA"));
    edtnumero_carga = adicionarTexto(QStringLiteral("Nº Carga"), QStringLiteral("NUMERO_CARGA"));
    for (auto* e : {edtnumero_entrega, edtnumero_carga})
        e->setMaximumWidth(80);
    // The row is built from the right inwards. Delivery and load are joined first; the purchase
    // order is then joined to the parent widget of that pair, and the contact to the parent of the
    // next one. Each step needs the parent made by the one before, so the three calls cannot
    // change places.
    juntarNaLinha(edtnumero_entrega, edtnumero_carga);
    juntarNaLinha(edtordem_compra, edtnumero_entrega->parentWidget());
    juntarNaLinha(edtcontato, edtordem_compra->parentWidget());

    // A plain label bound to no column. mostrarEndereco fills it from the customer register when a
    // record is loaded and after a customer is applied.
    lblendereco = new QLabel(this);
    lblendereco->setObjectName(QStringLiteral("lblendereco"));
    formulario()->addRow(QStringLiteral("Endereço"), lblendereco);

    CampoReferencia representante;
    representante.cadastro = cadastros::representanteVenda();
    representante.coluna = QStringLiteral("REPRESENTANTE");
    representante.rotulo = QStringLiteral("Representante");
    representante.leAoDigitar = true;
    representante.aoSair = [this](const QVariant& c) {
        if (std::exchange(representanteDigitado_, false))
            aplicarRepresentante(c.toInt());
    };
    representante.aoEscolher = [this](const QVariant& c) { aplicarRepresentante(c.toInt()); };
    edtrepresentante = adicionarReferencia(representante);
    LembrarDigitacao(edtrepresentante, representanteDigitado_);
    edtrepresentante->setObjectName(QStringLiteral("edtrepresentante"));
    edtcomissao = adicionarTexto(QStringLiteral("% Comissão"), QStringLiteral("COMISSAO"));
    edtcomissao->setObjectName(QStringLiteral("edtcomissao"));
    formatoNumero(edtcomissao, QStringLiteral(",0.00"), QStringLiteral("0.00"));
    edtcomissao->setMaximumWidth(70);
    query1->setUnreadableMessage(QStringLiteral("COMISSAO"), MensagemComissaoInvalida);
    query1->setValueSetter(QStringLiteral("COMISSAO"), [this](db::Field f, const db::Typed& t) { return comissaoDigitada(f, t); });
    juntarNaLinha(edtrepresentante, edtcomissao);

    CampoReferencia tabela;
    tabela.cadastro = cadastros::listaTabelaPreco();
    tabela.coluna = QStringLiteral("TABELA_PRECO_VENDA");
    tabela.rotulo = QStringLiteral("Tabela Preço");
    tabela.modoPesquisa = QStringLiteral("s");
    tabela.textoPesquisaDescricao = false;
    edttabela_preco_venda = adicionarReferencia(tabela);
    // The field is hidden and not left out when the company works without price tables. Its column
    // goes on being used: aplicarCliente fills TABELA_PRECO_VENDA and produtoDigitado reads it to
    // find the price.
    edttabela_preco_venda->setVisible(s.UTILIZA_TABELA_PRECO_VENDA());
    if (auto* r = RotuloDoCampo(edttabela_preco_venda))
        r->setVisible(s.UTILIZA_TABELA_PRECO_VENDA());

    CampoReferencia transportadora;
    transportadora.cadastro = cadastros::transportadora();
    transportadora.coluna = QStringLiteral("TRANSPORTADORA");
    transportadora.rotulo = QStringLiteral("Transportadora");
    transportadora.aoSair = [this](const QVariant&) {
        if (std::exchange(transportadoraDigitada_, false))
            aplicarTransportadora(false);
    };
    transportadora.aoEscolher = [this](const QVariant&) { aplicarTransportadora(true); };
    edttransportadora = adicionarReferencia(transportadora);
    LembrarDigitacao(edttransportadora, transportadoraDigitada_);
    // The carrier's plates and drivers: F4 their lookups, F3 the carrier's register.
    const auto cadastroTransportadora = [this] {
        // Has to stay a named local: it must live until the other screen has closed, which is when
        // the lambda ends.
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmcad_transportadora"), nullptr, true);
    };
    edtplaca = new ui::DataCodeEdit(this);
    edtplaca->setObjectName(QStringLiteral("edtplaca"));
    edtplaca->bind(dsquery, QStringLiteral("PLACA"));
    edtplaca->codeEdit()->setMaximumLength(8);
    edtplaca->codeEdit()->setCharCase(ui::CharCase::Upper);
    edtplaca->codeEdit()->setMaximumWidth(90);
    edtplaca->descriptionEdit()->hide();
    edtplaca->setMaximumWidth(120);
    edtplaca->setLookup([this](ui::Trigger) {
        // The lookup gets the header's carrier, so the carrier comes before the plate. The answer
        // is read from r.texto because a plate is text and not a code. An empty answer leaves the
        // plate and the driver as they were; any other is stored and then passed through
        // aplicarPlaca, as a typed plate is.
        const RespostaPesquisa r = PesquisarPlacaTransportadora(inteiro("TRANSPORTADORA"));
        if (r.texto.trimmed().isEmpty())
            return;
        definir("PLACA", r.texto.trimmed());
        aplicarPlaca();
    });
    edtplaca->setOpenRegistration(cadastroTransportadora);
    // A plate passed through untyped keeps the driver the header holds.
    LembrarDigitacao(edtplaca, placaDigitada_);
    connect(edtplaca, &ui::DataCodeEdit::left, this, [this] {
        if (std::exchange(placaDigitada_, false))
            aplicarPlaca();
    });
    adicionarCampo(QStringLiteral("Placa"), edtplaca);
    edtmotorista = new ui::DataCodeEdit(this);
    edtmotorista->setObjectName(QStringLiteral("edtmotorista"));
    edtmotorista->bind(dsquery, QStringLiteral("MOTORISTA"));
    edtmotorista->bindDescription(dsquery, QStringLiteral("NOME_MOTORISTA"));
    edtmotorista->codeEdit()->setMaximumWidth(60);
    edtmotorista->setLookup([this](ui::Trigger) {
        const RespostaPesquisa r = PesquisarMotoristaTransportadora(inteiro("TRANSPORTADORA"));
        if (r.codigo <= 0)
            return;
        definir("MOTORISTA", r.codigo);
        aplicarMotorista();
    });
    edtmotorista->setOpenRegistration(cadastroTransportadora);
    // There is no typing flag here, unlike the plate: each time the field is left,
    // aplicarMotorista looks the driver up again among those of the header's carrier.
    connect(edtmotorista, &ui::DataCodeEdit::left, this, [this] { aplicarMotorista(); });
    adicionarCampo(QStringLiteral("Motorista"), edtmotorista);
    juntarNaLinha(edtplaca, edtmotorista);
    juntarNaLinha(edttransportadora, edtplaca->parentWidget());
}

void Tfrmmov_controle_interno::montarItens(QWidget* pagina)
{
    // Builds the grid in layers: the SQL and the row rules, then the setters that run on typed
    // values, then the columns picked by the company parameters, and last the moves between
    // columns. The moves come last because they depend on which columns were picked.
    const Parsis& s = ParsisEmpresaAtual();
    auto* layout = new QVBoxLayout(pagina);
    dbitens = new GradeDetalhe(*trquery1, pagina);
    dbitens->setObjectName(QStringLiteral("dbitens"));
    dbitens->setMinimumHeight(150);
    layout->addWidget(dbitens);
    dbitens->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do Item do Controle Interno ?");
    auto& d = dbitens->dados;
    // PEDIDO_NUMERO and PEDIDO_SEQ are not shown in the grid, but they have to be read:
    // itemDaLinha passes them on when the row is stored, and without them an imported item would
    // be stored with no link to its order line.
    d.setSelectSql(QStringLiteral(
        "SELECT EMPRESA, NUMERO, SEQ, PRODUTO, REFERENCIA, DESCRICAO, UNIDADE, LOTE, BONIFICADO, EMBALADO, "
        "QUANTIDADE, VALOR, VALOR_FRETE, PERCENTUAL_COMISSAO, TOTAL_UNITARIO, TOTAL, PEDIDO_NUMERO, PEDIDO_SEQ "
        "FROM IT_CONTROLE_INTERNO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO ORDER BY SEQ"));
    d.setRefreshSql(QStringLiteral("SELECT * FROM IT_CONTROLE_INTERNO WHERE EMPRESA = :OLD_EMPRESA AND "
                                   "NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ"));
    // SEQ 0 stands for an item that has no number yet. The number it gets comes back in item.seq,
    // and gravarLinha puts it into the row.
    d.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("NUMERO")).setInt(inteiro("NUMERO"));
        r.field(QStringLiteral("SEQ")).setInt(0);
        r.field(QStringLiteral("BONIFICADO")).setString(QStringLiteral("Não"));
    };
    // Rows are not stored with SQL of the grid but through GravarItemControleInterno, which gets
    // the database and hands its own transaction to conferirLinhaLida. If the item was not stored,
    // an empty message ends the post silently through SilentAbort, and a text goes to
    // MensagemAtencao with its second argument true. A removal is just told. The number, totals
    // and quantity are copied back because the routine may have settled them differently from what
    // was typed.
    d.gravarLinha = [this](bool, const DadosGradeDetalhe::ValorLinha& v, const DadosGradeDetalhe::DefinirValorLinha& definirLinha) {
        ItemControleInterno item = itemDaLinha(v);
        const auto r = GravarItemControleInterno(dm->Interbase, item, ParametrosItemControleInternoAtual(),
                                                 [this](db::Transaction& tr) { dbitens->dados.conferirLinhaLida(tr); });
        if (!r.gravado) {
            if (r.mensagem.isEmpty())
                throw ui::SilentAbort();
            MensagemAtencao(r.mensagem, true);
        }
        if (r.removido && !r.mensagem.isEmpty())
            MensagemAtencao(r.mensagem);
        definirLinha(QStringLiteral("SEQ"), item.seq);
        definirLinha(QStringLiteral("TOTAL"), item.total);
        definirLinha(QStringLiteral("TOTAL_UNITARIO"), item.totalUnitario);
        definirLinha(QStringLiteral("QUANTIDADE"), item.quantidade);
    };
    d.removerLinha = [this](const DadosGradeDetalhe::ValorLinha& v) {
        const auto r = ExcluirItemControleInterno(dm->Interbase, EmpresaAtual, v(QStringLiteral("NUMERO")).toInt(),
                                                  v(QStringLiteral("SEQ")).toInt(), ParametrosItemControleInternoAtual(),
                                                  [this](db::Transaction& tr) { dbitens->dados.conferirLinhaLida(tr); });
        if (!r.gravado && !r.mensagem.isEmpty())
            MensagemAtencao(r.mensagem, true);
    };
    dbitens->aposPostar = [this](db::RecordSet&) { relerAposItem(); };
    dbitens->aposExcluir = [this](db::RecordSet&) { relerAposItem(); };
    // onNewRecord already fills the company, the number, SEQ and BONIFICADO, so those columns
    // cannot tell whether the user began the row. Product and quantity both still null do.
    dbitens->linhaIntocada = [](const db::RecordSet& r) {
        return r.field(QStringLiteral("PRODUTO")).isNull() && r.field(QStringLiteral("QUANTIDADE")).isNull();
    };
    // Items hang on the number of a stored header, so the header is saved on the way into the
    // grid; the result tells the grid whether that worked.
    dbitens->aoEntrar = [this] { return gravarPelaGrade(); };

    // Text that is not a whole number counts as code 0. produtoDigitado decides what the row will
    // hold, PRODUTO included, so the setter hands back what it finds in the field afterwards and
    // not the text typed. Returning the typed code would undo a refusal.
    d.setTextSetter(QStringLiteral("PRODUTO"), [this](db::Field f, const QString& t) -> QVariant {
        bool ok = false;
        const int codigo = t.trimmed().toInt(&ok);
        produtoDigitado(ok ? codigo : 0);
        return f.value();
    });
    // A reference typed: the product of that reference (the user chooses among
    // the products that share it), else the text read as a code.
    d.setTextSetter(QStringLiteral("REFERENCIA"), [this](db::Field, const QString& t) -> QVariant {
        const QString referencia = t.trimmed().toUpper();
        int codigo = 0;
        if (!referencia.isEmpty()) {
            trquery1->ensureActive();
            const ItemDaReferencia r = ItemPelaReferencia(*trquery1, EmpresaAtual, referencia);
            // The text is read as a code just when no product has that reference: "125" then means
            // product 125, while "AB1" gives 0, since toInt returns 0 on failure. For a reference
            // that exists r.codigo is taken as it comes, so a choice not made is not mistaken for
            // a code.
            codigo = r.referenciaExiste ? r.codigo : referencia.toInt();
        }
        produtoDigitado(codigo, true);
        return dbitens->dados.field(QStringLiteral("REFERENCIA")).value();
    });
    // A quantity the unit does not allow is refused before the row is touched. TOTAL is worked out
    // here from the price in the row, so both columns change together. The quantity is kept with
    // three decimals, halves rounding away from zero: 1.23456 becomes 1.235.
    d.setValueSetter(QStringLiteral("QUANTIDADE"), [this](db::Field, const db::Typed& t) -> QVariant {
        const double q = NumeroNaoNegativo(t);
        auto& linha = dbitens->dados;
        trquery1->ensureActive();
        if (const QString recusa = RecusaQuantidadeFracionadaUnidade(
                *trquery1, EmpresaAtual, linha.field(QStringLiteral("UNIDADE")).asString(), q);
            !recusa.isEmpty())
            ui::refuseInput(recusa);
        const double v = linha.field(QStringLiteral("VALOR")).asDouble();
        linha.field(QStringLiteral("TOTAL")).setDouble(TotaisItemCI(q, v, 0, false).total);
        return os::roundHalfAway(q, 3);
    });
    // The price is checked against the product's limits before it is taken. Returning f.value() is
    // how a price is turned down: the column keeps what it had, and TOTAL is not touched.
    d.setValueSetter(QStringLiteral("VALOR"), [this](db::Field f, const db::Typed& t) -> QVariant {
        const double digitado = NumeroNaoNegativo(t);
        auto& linha = dbitens->dados;
        const int produto = linha.field(QStringLiteral("PRODUTO")).asInt();
        db::Transaction& tr = *trquery1;
        tr.ensureActive();
        db::Query q(tr, QStringLiteral("SELECT PRECO_MINIMO, PRECO_MAXIMO, PRECO_VENDA, DESCRICAO FROM PRODUTO "
                                       "WHERE EMPRESA = :E AND CADASTRO = :C"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("C"), produto);
        q.open();
        double preco = digitado;
        // Product 1 takes a typed price with no check, as it may have no row in the register. Any
        // other product has to be found there, and DecidirPrecoItemCI then weighs the typed price
        // against the minimum, the maximum and the sale price. It gets Confirmar and the password
        // prompt to put its questions, and may answer with a price other than the typed one, so
        // decisao.valor is used from here on.
        if (produto != 1) {
            if (q.isEmpty())
                return f.value();
            const PrecoItemControleInterno e{digitado, q.field(0).asDouble(), q.field(1).asDouble(), q.field(2).asDouble(),
                                             q.field(3).asString().trimmed(),
                                             ParsisEmpresaAtual().UTILIZA_SENHA_PRECO_MINIMO()};
            const auto decisao = DecidirPrecoItemCI(e, [](const QString& p) { return Confirmar(p); }, senhaPrevencao);
            if (decisao.acao == DecisaoPrecoItem::Anterior)
                return f.value();
            preco = decisao.valor;
        }
        // Rounded to four decimals before the total is worked out, so TOTAL matches the price that
        // is stored in the row.
        preco = os::roundHalfAway(preco, 4);
        const double qtd = linha.field(QStringLiteral("QUANTIDADE")).asDouble();
        linha.field(QStringLiteral("TOTAL")).setDouble(TotaisItemCI(qtd, preco, 0, false).total);
        return preco;
    });
    // Works the other way round from the quantity and the price: the unit price is found from the
    // typed total and the quantity in the row, and both results are taken from the same reading.
    // When no price can be found, the total goes to 0 and VALOR stays as it was. The column can be
    // typed in just when PERMITE_INFORMAR_TOTAL_CI is on.
    d.setValueSetter(QStringLiteral("TOTAL"), [this](db::Field, const db::Typed& t) -> QVariant {
        auto& linha = dbitens->dados;
        const auto lido = LerTotalDigitadoItemCI(t.number(), linha.field(QStringLiteral("QUANTIDADE")).asDouble());
        if (!lido)
            return 0.0;
        linha.field(QStringLiteral("VALOR")).setDouble(lido->valor);
        return lido->total;
    });
    // When the company takes the freight out of the price, a change of freight changes VALOR too.
    // The field still holds the earlier freight at this point, and PrecoSemFreteItemCI gets both
    // amounts, so the price is corrected from the one to the other. Otherwise just the freight
    // changes.
    d.setValueSetter(QStringLiteral("VALOR_FRETE"), [this](db::Field f, const db::Typed& t) -> QVariant {
        const double frete = os::roundHalfAway(t.number(), 2);
        if (ParsisEmpresaAtual().DESCONTA_VALOR_FRETE_PRODUTO()) {
            auto& linha = dbitens->dados;
            const double anterior = f.asDouble();
            linha.field(QStringLiteral("VALOR"))
                .setDouble(PrecoSemFreteItemCI(linha.field(QStringLiteral("VALOR")).asDouble(), frete, anterior));
        }
        return frete;
    });
    d.setUnreadableMessage(QStringLiteral("PERCENTUAL_COMISSAO"), MensagemComissaoInvalida);
    d.setValueSetter(QStringLiteral("PERCENTUAL_COMISSAO"),
                     [this](db::Field f, const db::Typed& t) { return comissaoDigitada(f, t); });
    // Accepts "s" or "sim" in any case as "Sim"; anything else, an emptied cell included, becomes
    // "Não". The column therefore gets one of these two texts from the keyboard.
    d.setTextSetter(QStringLiteral("BONIFICADO"), [](db::Field, const QString& t) -> QVariant {
        const QString u = t.trimmed().toUpper();
        return u == QLatin1String("S") || u == QLatin1String("SIM") ? QStringLiteral("Sim") : QStringLiteral("Não");
    });
    // The lot is read in two ways. Unless TIPO_LOTE is "Lote Producao" it is a plain number that
    // is not looked up, and text that is no number counts as 0. With production lots, product 1
    // takes no lot, and for the others LerLoteDigitadoItem reads the text; its message is shown,
    // and the lot it returns is used in either case.
    d.setTextSetter(QStringLiteral("LOTE"), [this](db::Field, const QString& t) -> QVariant {
        if (ParsisEmpresaAtual().TIPO_LOTE().trimmed() != QLatin1String("Lote Producao")) {
            const int lote = t.trimmed().toInt();
            return db::codeOrNull(lote);
        }
        const int produto = dbitens->dados.field(QStringLiteral("PRODUTO")).asInt();
        if (produto == 1)
            return QVariant();
        trquery1->ensureActive();
        const RegraLoteItem r = LerLoteDigitadoItem(*trquery1, EmpresaAtual, produto, t);
        if (!r.mensagem.isEmpty())
            MensagemAtencao(r.mensagem);
        return db::codeOrNull(r.lote);
    });

    using ui::ColumnSpec;
    // Titles carry accents and go through fromUtf8, while field names and formats are plain ASCII
    // and go through fromLatin1. A title read as Latin-1 would show broken accents.
    const auto num = [](const char* campo, const char* titulo, int largura, const char* exibicao, const char* edicao,
                        bool somenteLeitura = false) {
        ColumnSpec c{QString::fromLatin1(campo), QString::fromUtf8(titulo), largura, {}, QString::fromLatin1(exibicao),
                     QString::fromLatin1(edicao)};
        c.readOnly = somenteLeitura;
        return c;
    };
    const auto txt = [](const char* campo, const char* titulo, int largura) {
        ColumnSpec c{QString::fromLatin1(campo), QString::fromUtf8(titulo), largura};
        c.charCase = ui::CharCase::Upper;
        return c;
    };
    QList<ColumnSpec> c;
    // The first column is the reference or the code, as the company works. Whichever it is,
    // c.first() later serves as the column that the moves in the grid go back to, so nothing
    // should be put before it without looking at those moves.
    c << (s.UTILIZA_REFERENCIA() ? txt("REFERENCIA", "Referência", 90) : txt("PRODUTO", "Código", 60))
      << txt("DESCRICAO", "Descrição do Produto", 330) << txt("UNIDADE", "UN", 35);
    if (s.USA_LOTE_PRODUCAO_VENDA())
        c << txt("LOTE", "Lote", 55);
    if (s.UTILIZA_BONIFICACAO())
        c << txt("BONIFICADO", "Bonif.", 45);
    if (s.UTILIZA_EMBALAGEM_PEDIDO_VENDA()) {
        ColumnSpec e = txt("EMBALADO", "Embalado", 60);
        e.pickList = {QStringLiteral("Sim"), QStringLiteral("Não")};
        c << e;
    }
    c << num("QUANTIDADE", "Quantidade", 80, ",0.000", "0.000") << num("VALOR", "Valor", 90, ",0.000", "0.000");
    if (s.UTILIZA_VALOR_FRETE_UNITARIO())
        c << num("VALOR_FRETE", "Frete", 70, ",0.00", "0.00");
    c << num("PERCENTUAL_COMISSAO", "Comissão", 65, ",0.00", "0.00");
    if (s.UTILIZA_VALOR_FRETE_UNITARIO() && s.DESCONTA_VALOR_FRETE_PRODUTO())
        c << num("TOTAL_UNITARIO", "Total Unit.", 85, ",0.00", "0.00", true);
    // Unit freight kept apart from the price: the last column shows the total with its freight.
    if (s.UTILIZA_VALOR_FRETE_UNITARIO() && !s.DESCONTA_VALOR_FRETE_PRODUTO()) {
        // A calculated field lives in the grid and is not stored. Two units at 10.00 with 1.00 of
        // freight each show (10.00 + 1.00) x 2 = 22.00 here. It takes the place of the TOTAL
        // column, so the grid shows one total or the other and not both.
        d.addCalculatedField(QStringLiteral("TOTAL_COM_FRETE"), db::FieldType::Double);
        d.onCalcFields = [](db::RecordSet& r) {
            const auto numero = [&r](const char* campo) {
                const db::Field f = r.field(QString::fromLatin1(campo));
                return f.asDouble();
            };
            // ((VALOR + VALOR_FRETE) x QUANTIDADE), as the unit total of the freight taken out.
            r.field(QStringLiteral("TOTAL_COM_FRETE"))
                .setDouble(TotaisItemCI(numero("QUANTIDADE"), numero("VALOR"), numero("VALOR_FRETE"), true).totalUnitario);
        };
        c << num("TOTAL_COM_FRETE", "Total", 90, ",0.00", "0.00", true);
    } else {
        // The total can be typed just when the company allows it; otherwise it follows from the
        // quantity and the price.
        c << num("TOTAL", "Total", 90, ",0.00", "0.00", !s.PERMITE_INFORMAR_TOTAL_CI());
    }
    dbitens->definirColunas(c);
    const QString primeira = c.first().field;
    // Left from the lot, or the first of the flag columns shown, back to the first column.
    for (const char* campo : {"LOTE", "BONIFICADO", "EMBALADO"}) {
        const QString nome = QString::fromLatin1(campo);
        if (std::any_of(c.begin(), c.end(), [&nome](const ColumnSpec& x) { return x.field == nome; })) {
            // The first of the three columns that is shown takes the part, and the break stops the
            // search there. With lots off and bonuses on, for example, BONIFICADO is the column to
            // leave from. When none is shown, the return column and the exit to the bank are not
            // set.
            dbitens->colunaRetorno(nome, primeira);
            // Enter there on the empty row at the end goes on to the bank.
            dbitens->colunaSaida = nome;
            dbitens->colunaChave = primeira;
            dbitens->sair = [this] { FocarNaPagina(edtbanco); };
            break;
        }
    }
    // Works together with destinoSubida, which the constructor sets once the totals strip exists:
    // this names the column and that one the field to go to.
    dbitens->colunaSubida = primeira;
    dbitens->aoSairColuna = [this](const QString& campo) { return sairColunaItem(campo); };
    dbitens->colunasPuladas = {QStringLiteral("DESCRICAO"), QStringLiteral("UNIDADE")};
    dbitens->colunaDecimal(QStringLiteral("VALOR"));
    dbitens->colunaDecimal(QStringLiteral("VALOR_FRETE"));
    dbitens->colunaDecimal(QStringLiteral("QUANTIDADE"));
    dbitens->colunaCodigo(QStringLiteral("PRODUTO"), [] {
        // The product lookup is told what to do through globals, so they are set right before it
        // opens. CodigoSelecionado goes back to 0 so that closing the lookup without a choice is
        // not read as an earlier choice. The filter is cleared before and after, so that this
        // search takes nothing from the last one and leaves nothing to the next.
        IndicePesquisaNome = QStringLiteral("IDXDESCRICAO_PRODUTO");
        IndicePesquisaAlternativo = QStringLiteral("IDXREFERENCIA_PRODUTO");
        ModoPesquisa = QStringLiteral("n");
        TextoPesquisa.clear();
        CodigoSelecionado = 0;
        FiltroPesquisa.limpar();
        FiltroPesquisa.tipo = QStringLiteral("Produto");
        AbrirFormulario(QStringLiteral("Tfrmcons_produto"), nullptr, true);
        FiltroPesquisa.limpar();
        return CodigoSelecionado > 0 ? QString::number(CodigoSelecionado) : QString();
    });
    if (s.USA_LOTE_PRODUCAO_VENDA())
        dbitens->colunaCodigo(
            QStringLiteral("LOTE"),
            [this]() -> QString {
                // The lookup opens just under the production lot rules and for a product that has
                // a lot reference. An empty string tells the grid that nothing was chosen, and the
                // same goes for a lookup closed without a pick.
                if (!loteProducao())
                    return {};
                trquery1->ensureActive();
                const std::optional<QString> referencia = ReferenciaLoteProduto(
                    *trquery1, EmpresaAtual, dbitens->dados.field(QStringLiteral("PRODUTO")).asInt());
                if (!referencia)
                    return {};
                RestaurarTelaAtiva restaurar{windowTitle()};
                const RespostaPesquisa r = pedidovenda::PesquisarLoteProducao(*referencia);
                return r.escolheu() ? QString::number(r.codigo) : QString();
            },
            [this]() -> QString {
                // The second function opens the lot programming screen. No lot is picked there, so
                // it returns an empty text.
                RestaurarTelaAtiva restaurar{windowTitle()};
                AbrirFormulario(QStringLiteral("Tfrmmov_programacao_lote"), nullptr, true);
                return {};
            });
}

bool Tfrmmov_controle_interno::loteProducao() const
{
    // Two parameters have to agree. USA_LOTE_PRODUCAO_VENDA alone shows the lot column, but the
    // lookup and the check on leaving the column apply just when TIPO_LOTE also says "Lote
    // Producao".
    const Parsis& s = ParsisEmpresaAtual();
    return s.USA_LOTE_PRODUCAO_VENDA() && s.TIPO_LOTE().trimmed() == QLatin1String("Lote Producao");
}

bool Tfrmmov_controle_interno::sairColunaItem(const QString& campo)
{
    // Returning true lets the caret leave. Just the lot column under production lots has something
    // to check, and there the decision is left to SairColunaLoteItem, shared with the sales order.
    if (campo != QLatin1String("LOTE") || !loteProducao())
        return true;
    trquery1->ensureActive();
    return pedidovenda::SairColunaLoteItem(*dbitens, *trquery1, EmpresaAtual);
}

QVariant Tfrmmov_controle_interno::comissaoDigitada(db::Field f, const db::Typed& t)
{
        // Serves both the header's commission and the one of an item. The lock is looked up by the
        // number of the document, so once its commission is committed neither can be changed by
        // typing: the message is shown and f.value() keeps the earlier figure. A free commission
        // is kept with two decimals.
        const double c = t.number();
        if (VerificarComissaoEmpenhada(QStringLiteral("CI"), inteiro("NUMERO"), 1, 0)) {
            MensagemAtencao(QStringLiteral("A Comissão do Representante ") + edtrepresentante->descriptionText() +
                            QStringLiteral("\r já foi Empenhada. Impossível Alterar o Percentual da Comissão no "
                                           "Controle Interno."));
            return f.value();
        }
        return os::roundHalfAway(c, 2);
    }

void Tfrmmov_controle_interno::produtoDigitado(int codigo, bool porReferencia)
{
    // Fills the item row from the product register, or empties it when the product cannot be used.
    // Both the code and the reference setter end up here. porReferencia is true for a typed
    // reference, which closes the exception made for product 1 and is also passed on to the choice
    // of the commission.
    auto& linha = dbitens->dados;
    const auto limpar = [&linha] {
        for (const char* c : {"PRODUTO", "REFERENCIA", "DESCRICAO", "UNIDADE", "PERCENTUAL_COMISSAO"})
            linha.field(QString::fromLatin1(c)).setNull();
        linha.field(QStringLiteral("VALOR")).setDouble(0);
    };
    trquery1->ensureActive();
    db::Query q(*trquery1,
                QStringLiteral("SELECT DESCRICAO, UNIDADE, REFERENCIA, PRECO_VENDA, TIPO_PRODUTO, INATIVO, "
                               "PERCENTUAL_COMISSAO, PERCENTUAL_COMISSAO_REPRES FROM PRODUTO "
                               "WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), codigo);
    q.open();
    if (q.isEmpty()) {
        // Product 1 typed as a code is accepted even with no row in the register. Just PRODUTO is
        // set, so the other columns stay as they are. Reached through a reference, it is treated
        // like any other unknown product.
        if (codigo == 1 && !porReferencia) {
            linha.field(QStringLiteral("PRODUTO")).setInt(1);
            return;
        }
        limpar();
        return;
    }
    const QString descricao = q.field(0).asString().trimmed();
    // A product passes when TIPO_PRODUTO is "2" and INATIVO is "1", so in this column "1" means
    // the product can be used, which the name does not suggest. Type "1" gets the message about
    // materials. A refused product empties the row just as an unknown one does.
    if (q.field(4).asString() != QLatin1String("2") || q.field(5).asString() != QLatin1String("1")) {
        MensagemAtencao(q.field(4).asString() == QLatin1String("1")
                            ? QStringLiteral("O Item  ") + descricao +
                                  QStringLiteral("\restá configurado somente como Material. Para utilizá-lo, "
                                                 "configure-o para Produto.")
                            : QStringLiteral("O Item  ") + descricao + QStringLiteral("  está inativo."));
        limpar();
        return;
    }
    linha.field(QStringLiteral("PRODUTO")).setInt(codigo);
    linha.field(QStringLiteral("DESCRICAO")).setString(descricao);
    linha.field(QStringLiteral("UNIDADE")).setString(q.field(1).asString().trimmed());
    linha.field(QStringLiteral("REFERENCIA")).setString(q.field(2).asString().trimmed());
    const QString embalado = linha.field(QStringLiteral("EMBALADO")).asString();
    // The price depends on the header's price table and on whether the row is marked as packed,
    // with the register's sale price also passed in. It is kept with three decimals, the number
    // the column shows.
    const double preco =
        ObterPrecoTabelaVenda(codigo, descricao, inteiro("TABELA_PRECO_VENDA"), q.field(3).asDouble(), embalado);
    linha.field(QStringLiteral("VALOR")).setDouble(os::roundHalfAway(preco, 3));
    // Gathers what the commission may come from: the product's two percentages, the header's
    // percentage and the type of the representative. ComissaoItemCI makes the choice. With no
    // representative found the type stays empty.
    ComissaoItemControleInterno e;
    e.utilizaComissaoProduto = ParsisEmpresaAtual().UTILIZA_COMISSAO_PRODUTO();
    e.comissaoProduto = q.field(6).asDouble();
    e.comissaoProdutoRepresentante = q.field(7).asDouble();
    e.comissaoCabecalho = valor("COMISSAO");
    {
        db::Query r(*trquery1, QStringLiteral("SELECT TIPO_REPRESENTANTE FROM REPRESENTANTE_VENDA "
                                              "WHERE EMPRESA = :E AND CADASTRO = :C"));
        r.setInt(QStringLiteral("E"), EmpresaAtual);
        r.setInt(QStringLiteral("C"), inteiro("REPRESENTANTE"));
        r.open();
        e.tipoRepresentante = r.isEmpty() ? QString() : r.field(0).asString().trimmed();
    }
    linha.field(QStringLiteral("PERCENTUAL_COMISSAO")).setDouble(ComissaoItemCI(e, porReferencia));
}

// Turns a grid row into the record that the item routine takes. The company comes from
// EmpresaAtual and not from the row. It reads through the function v and not from the grid's
// current record, so it describes the row being stored.
ItemControleInterno Tfrmmov_controle_interno::itemDaLinha(const DadosGradeDetalhe::ValorLinha& v) const
{
    ItemControleInterno i;
    i.empresa = EmpresaAtual;
    i.numero = v(QStringLiteral("NUMERO")).toInt();
    i.seq = v(QStringLiteral("SEQ")).toInt();
    i.produto = v(QStringLiteral("PRODUTO")).toInt();
    i.descricao = v(QStringLiteral("DESCRICAO")).toString();
    i.unidade = v(QStringLiteral("UNIDADE")).toString();
    i.referencia = v(QStringLiteral("REFERENCIA")).toString();
    i.lote = v(QStringLiteral("LOTE")).toInt();
    i.bonificado = v(QStringLiteral("BONIFICADO")).toString();
    i.embalado = v(QStringLiteral("EMBALADO")).toString();
    i.quantidade = v(QStringLiteral("QUANTIDADE")).toDouble();
    i.valor = v(QStringLiteral("VALOR")).toDouble();
    i.valorFrete = v(QStringLiteral("VALOR_FRETE")).toDouble();
    i.percentualComissao = v(QStringLiteral("PERCENTUAL_COMISSAO")).toDouble();
    i.total = v(QStringLiteral("TOTAL")).toDouble();
    // Tells the routine that the total came from the user. That needs both the parameter and a
    // total above zero, so a total of 0 counts as not typed.
    i.totalDigitado = ParsisEmpresaAtual().PERMITE_INFORMAR_TOTAL_CI() && i.total > 0;
    i.pedidoNumero = v(QStringLiteral("PEDIDO_NUMERO")).toInt();
    i.pedidoSeq = v(QStringLiteral("PEDIDO_SEQ")).toInt();
    return i;
}

void Tfrmmov_controle_interno::montarInformacoes(QWidget* pagina)
{
    const Parsis& s = ParsisEmpresaAtual();
    auto* form = new QFormLayout(pagina);
    // From here on the helpers that add fields put them in this page's layout. The call with
    // nullptr at the end of the method undoes it; without that call, fields added later would go
    // on landing on this page.
    adicionarEm(form);
    CampoReferencia banco;
    banco.cadastro = cadastros::banco();
    banco.coluna = QStringLiteral("BANCO");
    banco.rotulo = QStringLiteral("Banco");
    edtbanco = adicionarReferencia(banco);
    edtbanco->setObjectName(QStringLiteral("edtbanco"));
    CampoReferencia instrucao;
    instrucao.cadastro = cadastros::instrucaoCobranca();
    instrucao.coluna = QStringLiteral("INSTRUCAO_COBRANCA");
    instrucao.rotulo = QStringLiteral("Instrução");
    edtinstrucao_cobranca = adicionarReferencia(instrucao);
    CampoReferencia centro;
    centro.cadastro = cadastros::centroCusto();
    centro.coluna = QStringLiteral("CENTRO_CUSTO");
    centro.rotulo = QStringLiteral("Centro Custo");
    CampoReferencia plano = ReferenciaPlanoContas(QStringLiteral("PLANO_CONTAS"), QStringLiteral("Plano Contas"));
    // Narrows the lookup to income accounts. An account can still reach the header in other ways,
    // by typing or from the customer, so verificarCampos checks its type again on the save.
    plano.filtro.tipo = QStringLiteral("Receita");
    // The cost centre field is created just under this parameter. Code that uses edtcentro_custo
    // has to test the same parameter first, as verificarCampos does.
    if (s.USA_CENTRO_CUSTO_FINANCEIRO()) {
        edtcentro_custo = adicionarReferencia(centro);
        edtplano_contas = adicionarPlanoContas(plano);
    } else {
        edtplano_contas = adicionarPlanoContas(plano);
    }
    meobservacao = adicionarMemo(QStringLiteral("Observações"), QStringLiteral("OBSERVACAO"));
    meobservacao->setMaximumHeight(70);
    // Typed in capitals, added to at the end.
    MaiusculasDigitadas::instalar(meobservacao);
    CursorNoFimAoEntrar(meobservacao);
    auto* dias = new QWidget(pagina);
    auto* linha = new QHBoxLayout(dias);
    linha->setContentsMargins(0, 0, 0, 0);
    for (int i = 1; i <= 16; ++i) {
        auto* e = new ui::DataLineEdit(dias);
        // The number is padded to two digits to match the column names: 7 gives DIAS_07 and 16
        // gives DIAS_16. verificarCampos builds the same names, so the two have to change
        // together.
        const QString coluna = QStringLiteral("DIAS_%1").arg(i, 2, 10, QLatin1Char('0'));
        e->setObjectName(QStringLiteral("edtdias_%1").arg(i, 2, 10, QLatin1Char('0')));
        e->bind(dsquery, coluna);
        e->setMaximumWidth(40);
        e->setAlignment(Qt::AlignRight);
        linha->addWidget(e);
        edtdias << e;
    }
    form->addRow(QStringLiteral("Vencimentos"), dias);
    edtespecie = adicionarTexto(QStringLiteral("Espécie"), QStringLiteral("ESPECIE"));
    edtespecie->setMaximumLength(20);
    // Enter in a due day from the second on holding no days goes on to "Espécie".
    for (int i = 1; i < edtdias.size(); ++i) {
        ui::DataLineEdit* e = edtdias[i];
        const auto enter = [this, e] {
            // The typed days are stored in the row before the focus moves on, since this action
            // takes the place of the usual Enter.
            e->store();
            // The zero in front makes an empty field readable as a number: "" becomes "0" and
            // counts as no days, while "30" becomes "030" and still reads as 30. Text that is no
            // number also reads as 0 and goes on to "Espécie".
            if ((QStringLiteral("0") + e->text().trimmed()).toInt() <= 0)
                FocarNaPagina(edtespecie);
            else
                keys().moveFocus(true);
        };
        keys().addAction({Qt::Key_Return, Qt::NoModifier, enter, false, e});
        keys().addAction({Qt::Key_Enter, Qt::KeypadModifier, enter, false, e});
    }
    adicionarEm(nullptr);
}

void Tfrmmov_controle_interno::montarVencimentos(QWidget* pagina)
{
    // Unlike the items, the due dates are plain rows: the grid stores them itself on trquery1 with
    // the insert, update and delete statements below, and no routine stands in between.
    auto* layout = new QVBoxLayout(pagina);
    dbvencimentos = new GradeDetalhe(*trquery1, pagina);
    dbvencimentos->setObjectName(QStringLiteral("dbvencimentos"));
    layout->addWidget(dbvencimentos);
    dbvencimentos->perguntaExclusao = QStringLiteral("Confirma a exclusão do vencimento?");
    auto& d = dbvencimentos->dados;
    // Stored as timestamps, shown and typed as dates.
    d.setSelectSql(QStringLiteral("SELECT EMPRESA, NUMERO, SEQ, CAST(EMISSAO AS DATE) EMISSAO, "
                                  "CAST(VENCIMENTO AS DATE) VENCIMENTO, DIAS, VALOR "
                                  "FROM IT_CONTROLE_INTERNO_VENCIMENTO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                  "ORDER BY SEQ"));
    d.setInsertSql(QStringLiteral("INSERT INTO IT_CONTROLE_INTERNO_VENCIMENTO (EMPRESA, NUMERO, SEQ, EMISSAO, "
                                  "VENCIMENTO, DIAS, VALOR) VALUES (:EMPRESA, :NUMERO, :SEQ, :EMISSAO, :VENCIMENTO, "
                                  ":DIAS, :VALOR)"));
    d.setModifySql(QStringLiteral("UPDATE IT_CONTROLE_INTERNO_VENCIMENTO SET EMISSAO = :EMISSAO, VENCIMENTO = "
                                  ":VENCIMENTO, DIAS = :DIAS, VALOR = :VALOR WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = "
                                  ":OLD_NUMERO AND SEQ = :OLD_SEQ"));
    d.setDeleteSql(QStringLiteral("DELETE FROM IT_CONTROLE_INTERNO_VENCIMENTO WHERE EMPRESA = :OLD_EMPRESA AND "
                                  "NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ"));
    d.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("NUMERO")).setInt(inteiro("NUMERO"));
        r.field(QStringLiteral("EMISSAO")).setDate(HojeEstacao());
    };
    // The instalment gets its number when it is stored and not when the row is opened. It is one
    // above the highest in use: with 1, 2 and 3 stored the next is 4. If 2 has been deleted the
    // next is still 4, so gaps in the middle are not filled.
    dbvencimentos->numerarAoGravar(QStringLiteral("SEQ"), [this] {
        db::Query q(*trquery1, QStringLiteral("SELECT MAX(SEQ) FROM IT_CONTROLE_INTERNO_VENCIMENTO "
                                              "WHERE EMPRESA = :E AND NUMERO = :N"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("N"), inteiro("NUMERO"));
        q.open();
        return q.field(0).asInt() + 1;
    });
    dbvencimentos->aoEntrar = [this] { return gravarPelaGrade(); };
    // EMISSAO is filled in on a new row, so it does not count as typed. The row is untouched while
    // both the due date and the amount are null.
    dbvencimentos->linhaIntocada = [](const db::RecordSet& r) {
        return r.field(QStringLiteral("VENCIMENTO")).isNull() && r.field(QStringLiteral("VALOR")).isNull();
    };
    // Works out DIAS from the two dates when the due date is left: issued on 1 March and due on 31
    // March gives 30. The same day is accepted and gives 0. A due date before the issue cancels
    // the whole pending row and holds the caret, and an empty or invalid date is let through with
    // DIAS as it was.
    dbvencimentos->aoSairColuna = [this](const QString& campo) {
        if (campo != QLatin1String("VENCIMENTO"))
            return true;
        auto& linha = dbvencimentos->dados;
        const QDate emissao = linha.field(QStringLiteral("EMISSAO")).asDate();
        const QDate vencimento = linha.field(QStringLiteral("VENCIMENTO")).asDate();
        if (!vencimento.isValid())
            return true;
        if (vencimento < emissao) {
            MensagemAtencao(
                QStringLiteral("O data de vencimento não pode ser menor do que a data de emissão. Verifique..."));
            dbvencimentos->cancelar();
            return false;
        }
        linha.field(QStringLiteral("DIAS")).setInt(static_cast<int>(emissao.daysTo(vencimento)));
        return true;
    };
    using ui::ColumnSpec;
    ColumnSpec seq{QStringLiteral("SEQ"), QStringLiteral("Parcela"), 60};
    seq.readOnly = true;
    ColumnSpec emissao{QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 90};
    emissao.mask = QStringLiteral("!99/99/0000;1;_");
    ColumnSpec vencimento{QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento"), 90};
    vencimento.mask = QStringLiteral("!99/99/0000;1;_");
    ColumnSpec dias{QStringLiteral("DIAS"), QStringLiteral("Dias"), 50};
    dias.readOnly = true;
    ColumnSpec valorParcela{QStringLiteral("VALOR"), QStringLiteral("Valor"), 100, {}, QStringLiteral(",0.00"),
                            QStringLiteral("0.00")};
    dbvencimentos->definirColunas({seq, emissao, vencimento, dias, valorParcela});
    dbvencimentos->colunasPuladas = {QStringLiteral("SEQ"), QStringLiteral("DIAS")};
    dbvencimentos->colunaDecimal(QStringLiteral("VALOR"));
}

void Tfrmmov_controle_interno::montarTotais(QWidget* dono)
{
    auto* caixa = new QWidget(dono);
    caixa->setObjectName(QStringLiteral("pnltotais"));
    caixa->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* g = new QGridLayout(caixa);
    g->setContentsMargins(0, 0, 0, 0);
    g->setVerticalSpacing(2);
    int coluna = 0;
    // Adds one amount as a label over its field. The column counter is captured by reference and
    // moves on after the field is placed, so the order of the calls below is the order on the
    // screen. The percentage field, placed by hand, has to advance the same counter.
    const auto campo = [&](const QString& rotulo, const QString& col, bool leitura, const char* exibicao,
                           const char* edicao) {
        auto* e = new ui::DataLineEdit(caixa);
        e->setObjectName(QStringLiteral("edt") + col.toLower());
        e->bind(dsquery, col);
        formatoNumero(e, QString::fromLatin1(exibicao), QString::fromLatin1(edicao));
        e->setMaximumWidth(100);
        // Besides refusing typing, these fields take no focus, so Tab and Enter pass over amounts
        // the user cannot change.
        if (leitura) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        auto* l = new QLabel(rotulo, caixa);
        l->setBuddy(e);
        g->addWidget(l, 0, coluna);
        g->addWidget(e, 1, coluna++);
        return e;
    };
    edtfrete = campo(QStringLiteral("Frete"), QStringLiteral("VALOR_FRETE"), false, ",0.00", "0.00");
    edticms_frete = campo(QStringLiteral("Icms Frete"), QStringLiteral("ICMS_SOBRE_FRETE"), false, ",0.00", "0.00");
    edtsubstituicao =
        campo(QStringLiteral("Subst. Trib."), QStringLiteral("VALOR_SUBSTITUICAO_TRIBUTARIA"), false, ",0.00", "0.00");
    edtdespesa = campo(QStringLiteral("Despesas"), QStringLiteral("VALOR_DESPESA"), false, ",0.00", "0.00");
    edtdesconto = campo(QStringLiteral("Desconto"), QStringLiteral("VALOR_DESCONTO"), false, ",0.00", "0.00");
    // A plain line edit and not a bound one, because the percentage is not stored in the header.
    // It is a way to type the discount: the amount worked out from it goes to VALOR_DESCONTO.
    edtpercentual_desconto = new QLineEdit(caixa);
    edtpercentual_desconto->setObjectName(QStringLiteral("edtpercentual_desconto"));
    edtpercentual_desconto->setAlignment(Qt::AlignRight);
    edtpercentual_desconto->setMaximumWidth(70);
    auto* l = new QLabel(QStringLiteral("% Desc."), caixa);
    l->setBuddy(edtpercentual_desconto);
    g->addWidget(l, 0, coluna);
    g->addWidget(edtpercentual_desconto, 1, coluna++);
    edtvolume = campo(QStringLiteral("Volume"), QStringLiteral("VOLUME"), true, ",0.000", "0.000");
    edtcubagem = campo(QStringLiteral("Cubagem"), QStringLiteral("CUBAGEM"), true, ",0.000", "0.000");
    edtquantidade = campo(QStringLiteral("Quantidade"), QStringLiteral("QUANTIDADE"), true, ",0.000", "0.000");
    edttotal_produto = campo(QStringLiteral("R$ Produtos"), QStringLiteral("TOTAL_PRODUTO"), true, ",0.00", "0.00");
    edttotal = campo(QStringLiteral("R$ Total"), QStringLiteral("TOTAL"), true, ",0.00", "0.00");
    for (auto* e : {edttotal_produto, edttotal}) {
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
    }
    // The four fields here feed the total. The tax on freight is left out because valores does not
    // pass it on, so leaving that field would change nothing in the preview.
    for (auto* e : {edtfrete, edtsubstituicao, edtdespesa, edtdesconto})
        connect(e, &ui::DataLineEdit::left, this, [this] { previaTotal(); });
    connect(edtpercentual_desconto, &QLineEdit::editingFinished, this, [this] { percentualDescontoDigitado(); });
    adicionarAbaixoDoFormulario(caixa);
}

// ---- Header rules -------------------------------------------------------------------

void Tfrmmov_controle_interno::previaTotal()
{
    if (!query1->isActive() || query1->state() == db::DatasetState::Browse && !query1->isEditing()) {
        if (!query1->isActive())
            return;
    }
    // Uses the same calculation as antesGravar, so the total shown while typing is the one that
    // will be stored. Since definir puts the row in edit, leaving one of the amounts is enough to
    // open an edit of the header.
    definir("TOTAL", TotalControleInterno(valores(), ParametrosTotalControleInternoAtual()));
}

void Tfrmmov_controle_interno::percentualDescontoDigitado()
{
    bool ok = false;
    const std::optional<double> p = ui::readTypedNumber(edtpercentual_desconto->text(), QStringLiteral("% Desc."), &ok);
    if (!ok)
        return; // told; the discount stays as it was
    ValoresControleInterno v = valores();
    // An emptied percentage comes back readable but with no value, and sets the discount to 0. The
    // preview is called by hand because writing the column from code does not count as leaving the
    // discount field.
    definir("VALOR_DESCONTO", p ? DescontoPercentualControleInterno(v, *p, ParametrosTotalControleInternoAtual()) : 0.0);
    previaTotal();
}

void Tfrmmov_controle_interno::mostrarEndereco()
{
    // The text starts empty, so a header without a customer, or with one that is not in the
    // register, clears the label and does not keep the last address. The columns are read by
    // position: the first four form the address, and the next three get their own captions.
    const int cliente = inteiro("CLIENTE");
    QString texto;
    if (cliente > 0) {
        trquery1->ensureActive();
        db::Query q(*trquery1, QStringLiteral("SELECT ENDERECO, BAIRRO, CIDADE, ESTADO, CNPJ_CPF, IE_RG, FONE "
                                              "FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("C"), cliente);
        q.open();
        if (!q.isEmpty()) {
            QStringList partes;
            for (int i = 0; i < 4; ++i)
                partes << q.field(i).asString().trimmed();
            texto = partes.join(QStringLiteral(" - ")) + QStringLiteral("    CNPJ / CPF: ") +
                    q.field(4).asString().trimmed() + QStringLiteral("    Insc.Estadual / RG: ") +
                    q.field(5).asString().trimmed() + QStringLiteral("    Fone: ") + q.field(6).asString().trimmed();
        }
    }
    lblendereco->setText(texto);
}

void Tfrmmov_controle_interno::aplicarCliente(int codigo)
{
    trquery1->ensureActive();
    db::Query q(*trquery1,
                QStringLiteral("SELECT C.CONTATO, C.VENDEDOR, R.COMISSAO, C.PLANO_CONTAS, C.TRANSPORTADORA, C.BANCO, "
                               "C.INSTRUCAO_COBRANCA, C.TABELA_PRECO_VENDA, C.OBSERVACAO, C.BLOQUEAR_VENDA, "
                               "C.MOTIVO_BLOQUEAR_VENDA FROM CLIENTE C LEFT JOIN REPRESENTANTE_VENDA R ON "
                               "R.EMPRESA = C.EMPRESA AND R.CADASTRO = C.VENDEDOR "
                               "WHERE C.EMPRESA = :E AND C.CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), codigo);
    q.open();
    // An unknown code clears the customer itself and also the fields that a customer brings, so
    // nothing of an earlier customer stays behind under an empty code.
    if (q.isEmpty()) {
        for (const char* c : {"CLIENTE", "CONTATO", "REPRESENTANTE", "PLANO_CONTAS", "TRANSPORTADORA", "BANCO",
                              "INSTRUCAO_COBRANCA", "TABELA_PRECO_VENDA"})
            definir(c, QVariant());
        definir("COMISSAO", 0.0);
    } else {
        definir("CONTATO", q.field(0).asString().trimmed());
        // The customer's representative passes the commission lock too.
        aplicarRepresentante(q.field(1).asInt());
        definir("PLANO_CONTAS", q.field(3).asString().trimmed());
        definir("TRANSPORTADORA", db::codeOrNull(q.field(4).asInt()));
        definir("BANCO", db::codeOrNull(q.field(5).asInt()));
        definir("INSTRUCAO_COBRANCA", db::codeOrNull(q.field(6).asInt()));
        definir("TABELA_PRECO_VENDA", db::codeOrNull(q.field(7).asInt()));
        // Has to come after TRANSPORTADORA is set, because it reads the carrier from the header.
        // Passing false brings the driver of the carrier's usual vehicle as well.
        aplicarTransportadora(false);
        const Parsis& s = ParsisEmpresaAtual();
        // Both this note and the block below just inform: the customer stays in the header and the
        // method goes on.
        if (s.MOSTRA_OBS_CLIENTE_VENDA() && !q.field(8).asString().trimmed().isEmpty())
            MensagemAtencao(q.field(8).asString().trimmed());
        if (q.field(9).asString() == QLatin1String("2"))
            MensagemAtencao(QStringLiteral("Cliente Bloqueado. Motivo: \r\r") + q.field(10).asString().trimmed());
        ConsultarHistoricoAutomatico(codigo, windowTitle());
    }
    // The columns were changed behind the fields, so the source is told to show them again, and
    // rowLoaded is raised as if the record had just been loaded. The address label is bound to
    // nothing and is refreshed apart.
    dsquery->reload();
    emit dsquery->rowLoaded();
    mostrarEndereco();
}

// Reads the representative and the commission from the table, past whatever has been changed in
// query1 since the load. Empty when the document is not stored yet. The two checks of a committed
// commission compare against this pair.
std::optional<std::pair<int, double>> Tfrmmov_controle_interno::comissaoGravada()
{
    trquery1->ensureActive();
    db::Query q(*trquery1, QStringLiteral("SELECT REPRESENTANTE, COMISSAO FROM CONTROLE_INTERNO "
                                          "WHERE EMPRESA = :E AND NUMERO = :N"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("N"), inteiro("NUMERO"));
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return std::pair{q.field(0).asInt(), q.field(1).asDouble()};
}

bool Tfrmmov_controle_interno::comissaoEmpenhadaMantida()
{
    if (representanteCarregado_ <= 0 || !VerificarComissaoEmpenhada(QStringLiteral("CI"), inteiro("NUMERO"), 1, 0))
        return true;
    const auto gravada = comissaoGravada();
    if (!gravada)
        return true;
    QString recusa;
    if (inteiro("REPRESENTANTE") != gravada->first)
        recusa = QStringLiteral("Impossível Alterar o Representante no Controle Interno.");
    else if (os::roundHalfAway(valor("COMISSAO"), 2) != os::roundHalfAway(gravada->second, 2))
        recusa = QStringLiteral("Impossível Alterar o Percentual da Comissão no Controle Interno.");
    if (recusa.isEmpty())
        return true;
    // Named as stored: the representative whose commission was committed.
    trquery1->ensureActive();
    db::Query q(*trquery1, QStringLiteral("SELECT NOME FROM REPRESENTANTE_VENDA WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), gravada->first);
    q.open();
    MensagemAtencao(QStringLiteral("A Comissão do Representante ") + (q.isEmpty() ? QString() : q.field(0).asString().trimmed()) +
                    QStringLiteral("\r já foi Empenhada. ") + recusa);
    return false;
}

// Puts a representative in the header with the commission of the register, unless a committed
// commission forbids it. Say the document was loaded with representative 7 and its commission is
// committed: choosing 9 is refused and 7 is put back, while choosing 7 again restores the stored
// percentage. An unknown code clears both columns before these checks, and
// comissaoEmpenhadaMantida catches that case on the save.
void Tfrmmov_controle_interno::aplicarRepresentante(int codigo)
{
    trquery1->ensureActive();
    db::Query q(*trquery1, QStringLiteral("SELECT NOME, COMISSAO FROM REPRESENTANTE_VENDA "
                                          "WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), codigo);
    q.open();
    if (q.isEmpty()) {
        definir("REPRESENTANTE", QVariant());
        definir("COMISSAO", 0.0);
        return;
    }
    if (codigo != representanteCarregado_ && representanteCarregado_ > 0 &&
        VerificarComissaoEmpenhada(QStringLiteral("CI"), inteiro("NUMERO"), 1, 0)) {
        MensagemAtencao(QStringLiteral("A Comissão do Representante ") + edtrepresentante->descriptionText() +
                        QStringLiteral("\r já foi Empenhada. Impossível Alterar o Representante no Controle Interno."));
        definir("REPRESENTANTE", representanteCarregado_);
        dsquery->reload();
        return;
    }
    // The document's own representative keeps a committed commission as
    // stored, whatever was typed in between or what the register gives now.
    if (codigo == representanteCarregado_ && codigo > 0 &&
        VerificarComissaoEmpenhada(QStringLiteral("CI"), inteiro("NUMERO"), 1, 0)) {
        if (const auto gravada = comissaoGravada(); gravada && gravada->first == codigo) {
            definir("REPRESENTANTE", codigo);
            definir("COMISSAO", gravada->second);
            dsquery->reload();
            return;
        }
    }
    // Choosing the same representative again keeps a commission agreed for this document: if the
    // header holds 4.50 and the register says 5.00, it stays 4.50. A commission of zero is taken
    // as not set, and the register's percentage is used.
    if (codigo == inteiro("REPRESENTANTE") && codigo == representanteCarregado_ && valor("COMISSAO") != 0)
        return;
    definir("REPRESENTANTE", codigo);
    definir("COMISSAO", os::roundHalfAway(q.field(1).asDouble(), 2));
    dsquery->reload();
}

// Brings the carrier's usual plate and, through the vehicle with that plate, its driver. The
// driver comes just when escolhido is false, that is, for a typed carrier or one brought by the
// customer. A carrier picked in the lookup gets the plate and an empty driver. The outer joins
// keep the carrier when it has no such vehicle or driver.
void Tfrmmov_controle_interno::aplicarTransportadora(bool escolhido)
{
    const int codigo = inteiro("TRANSPORTADORA");
    trquery1->ensureActive();
    db::Query q(*trquery1,
                QStringLiteral("SELECT T.PLACA, V.MOTORISTA, M.NOME FROM TRANSPORTADORA T "
                               "LEFT JOIN IT_TRANSPORTADORA_VEICULO V ON V.EMPRESA = T.EMPRESA AND V.CADASTRO = "
                               "T.CADASTRO AND V.PLACA = T.PLACA "
                               "LEFT JOIN IT_TRANSPORTADORA_MOTORISTA M ON M.EMPRESA = T.EMPRESA AND M.CADASTRO = "
                               "T.CADASTRO AND M.SEQ = V.MOTORISTA WHERE T.EMPRESA = :E AND T.CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), codigo);
    q.open();
    // A carrier that is not in the register takes the plate and the driver with it, since both
    // belong to a carrier.
    if (q.isEmpty()) {
        for (const char* c : {"TRANSPORTADORA", "PLACA", "MOTORISTA", "NOME_MOTORISTA"})
            definir(c, QVariant());
    } else {
        definir("PLACA", q.field(0).asString().trimmed());
        const bool comMotorista = !escolhido && !q.field(1).isNull() && q.field(1).asInt() > 0;
        definir("MOTORISTA", comMotorista ? QVariant(q.field(1).asInt()) : QVariant());
        definir("NOME_MOTORISTA", comMotorista ? q.field(2).asString().trimmed() : QString());
    }
    dsquery->reload();
}

void Tfrmmov_controle_interno::aplicarPlaca()
{
    // Looks for the plate among the vehicles of the header's carrier. A plate registered under
    // another carrier is therefore not found and is cleared together with the driver.
    const QString placa = texto("PLACA");
    trquery1->ensureActive();
    db::Query q(*trquery1, QStringLiteral("SELECT V.MOTORISTA, M.NOME FROM IT_TRANSPORTADORA_VEICULO V "
                                          "LEFT JOIN IT_TRANSPORTADORA_MOTORISTA M ON M.EMPRESA = V.EMPRESA AND "
                                          "M.CADASTRO = V.CADASTRO AND M.SEQ = V.MOTORISTA "
                                          "WHERE V.EMPRESA = :E AND V.CADASTRO = :C AND V.PLACA = :P"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), inteiro("TRANSPORTADORA"));
    q.setString(QStringLiteral("P"), placa);
    // No plate (the field emptied) is no vehicle of the carrier either: the
    // driver goes with it.
    if (!placa.isEmpty())
        q.open();
    if (placa.isEmpty() || q.isEmpty()) {
        for (const char* c : {"PLACA", "MOTORISTA", "NOME_MOTORISTA"})
            definir(c, QVariant());
    } else {
        // A vehicle without a driver clears the one the header held. Its name is then null in the
        // outer join, reads as empty text and is stored by definir as null too.
        definir("MOTORISTA", q.field(0).isNull() ? QVariant() : QVariant(q.field(0).asInt()));
        definir("NOME_MOTORISTA", q.field(1).asString().trimmed());
    }
    dsquery->reload();
}

void Tfrmmov_controle_interno::aplicarMotorista()
{
    // MOTORISTA holds the driver's SEQ within the carrier's list, so the same number means another
    // person under another carrier. A number not in the list clears both the code and the name.
    trquery1->ensureActive();
    db::Query q(*trquery1, QStringLiteral("SELECT SEQ, NOME FROM IT_TRANSPORTADORA_MOTORISTA "
                                          "WHERE EMPRESA = :E AND CADASTRO = :C AND SEQ = :S"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), inteiro("TRANSPORTADORA"));
    q.setInt(QStringLiteral("S"), inteiro("MOTORISTA"));
    q.open();
    definir("MOTORISTA", q.isEmpty() ? QVariant() : QVariant(q.field(0).asInt()));
    definir("NOME_MOTORISTA", q.isEmpty() ? QString() : q.field(1).asString().trimmed());
    dsquery->reload();
}

// ---- Frame hooks --------------------------------------------------------------------

void Tfrmmov_controle_interno::valoresPadrao(db::RecordSet& r)
{
    // The issue column takes a date and time, so the day is stored at midnight. These defaults add
    // to the fixed ones of the declaration.
    r.field(QStringLiteral("EMISSAO")).setDateTime(QDateTime(HojeEstacao(), QTime(0, 0)));
    r.field(QStringLiteral("SERIE_NOTA")).setInt(ParsisEmpresaAtual().NOTA_SERIE());
    r.field(QStringLiteral("USUARIO_SISTEMA")).setInt(UsuarioAtual);
}

bool Tfrmmov_controle_interno::verificarCampos()
{
    // What is typed in the field being left counts for the checks.
    dsquery->storeAll();
    // CampoTextoObrigatorio answers true when the text is missing. A code of 0 is turned into
    // empty text first, since "0" would pass as something filled in. The other codes below are
    // tested in the same way.
    if (CampoTextoObrigatorio(inteiro("CLIENTE") > 0 ? QString::number(inteiro("CLIENTE")) : QString(),
                              QStringLiteral("Cliente do Controle Interno"))) {
        FocarNaPagina(edtcliente);
        return false;
    }
    if (query1->field(QStringLiteral("EMISSAO")).isNull() || !query1->field(QStringLiteral("EMISSAO")).asDate().isValid()) {
        MensagemAtencao(QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique..."));
        FocarNaPagina(edtdata_emissao);
        return false;
    }
    if (CampoTextoObrigatorio(inteiro("REPRESENTANTE") > 0 ? QString::number(inteiro("REPRESENTANTE")) : QString(),
                              QStringLiteral("Representante do Controle Interno"))) {
        FocarNaPagina(edtrepresentante);
        return false;
    }
    // A committed commission is checked again against what is stored.
    if (!comissaoEmpenhadaMantida()) {
        FocarNaPagina(edtrepresentante);
        return false;
    }
    // The checks come in two levels. Customer, issue date, representative and committed commission
    // hold for every save. What follows is asked just when the user saves with the button or the
    // key, or through "&Imprimir", so that entering a grid does not demand the billing data before
    // the first item is typed.
    if (pelaGrade_ ||
        (!checagensDoBotao_ && origemGravacao() != ui::Trigger::Button && origemGravacao() != ui::Trigger::Key))
        return true;
    if (CampoTextoObrigatorio(inteiro("INSTRUCAO_COBRANCA") > 0 ? QString::number(inteiro("INSTRUCAO_COBRANCA")) : QString(),
                              QStringLiteral("Instrução de Cobrança"))) {
        FocarNaPagina(edtinstrucao_cobranca);
        return false;
    }
    if (CampoTextoObrigatorio(texto("PLANO_CONTAS"), QStringLiteral("Plano de Contas"))) {
        FocarNaPagina(edtplano_contas);
        return false;
    }
    trquery1->ensureActive();
    // The account has to be analytic first, and just then is its type looked at. Both reasons end
    // in the same message below, so one refusal is shown and not two.
    QString recusa = MensagemPlanoContasNaoAnalitico(*trquery1, texto("PLANO_CONTAS"));
    if (recusa.isEmpty()) {
        db::Query q(*trquery1, QStringLiteral("SELECT DESCRICAO, TIPO_LANCAMENTO_FINANCEIRO FROM PLANO_CONTAS "
                                              "WHERE EMPRESA = :E AND CADASTRO = :C"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setString(QStringLiteral("C"), texto("PLANO_CONTAS"));
        q.open();
        if (!q.isEmpty() && q.field(1).asString().trimmed() == QLatin1String("Despesa"))
            recusa = QStringLiteral("O Plano de Contas ") + texto("PLANO_CONTAS") + QLatin1Char(' ') +
                     q.field(0).asString().trimmed() + QStringLiteral(" é do Tipo Despesa\r") +
                     QStringLiteral("Não é permitido lançar Plano de Contas do Tipo \"Despesa\". Verifique...");
    }
    if (!recusa.isEmpty()) {
        MensagemAtencao(recusa);
        FocarNaPagina(edtplano_contas);
        return false;
    }
    if (ParsisEmpresaAtual().USA_CENTRO_CUSTO_FINANCEIRO() &&
        CampoTextoObrigatorio(inteiro("CENTRO_CUSTO") > 0 ? QString::number(inteiro("CENTRO_CUSTO")) : QString(),
                              QStringLiteral("Centro de Custo"))) {
        FocarNaPagina(edtcentro_custo);
        return false;
    }
    bool algumDia = false;
    for (int i = 1; i <= 16; ++i)
        algumDia = algumDia || query1->field(QStringLiteral("DIAS_%1").arg(i, 2, 10, QLatin1Char('0'))).asInt() > 0;
    // Saving without due days is allowed. Answering yes stops the save and goes to the first day,
    // and answering no stores the document without them. One day above zero among the sixteen is
    // enough to skip the question.
    if (!algumDia && Confirmar(QStringLiteral("Vencimentos do Controle Interno não Informado. Desejas Informar os Dias "
                                              "de Vencimento ?"))) {
        FocarNaPagina(edtdias.first());
        return false;
    }
    return true;
}

void Tfrmmov_controle_interno::antesGravar()
{
    // Rows still being typed in the grids are dropped, so nothing half filled in goes along with
    // the header's save.
    dbitens->cancelar();
    dbvencimentos->cancelar();
    // Worked out again here because the amounts can change without one of the fields being left,
    // which is what refreshes the preview.
    definir("TOTAL", TotalControleInterno(valores(), ParametrosTotalControleInternoAtual()));
    trquery1->ensureActive();
    // Has to be read before the header is written, since it describes the due dates' basis as
    // stored until now; after the write that state is gone. The notice is emptied so that one left
    // by an earlier save that failed is not shown for this one.
    baseVencimentos_ = LerBaseVencimentosCI(*trquery1, EmpresaAtual, inteiro("NUMERO"));
    avisoVencimentos_.clear();
}

void Tfrmmov_controle_interno::aposGravar(const QVariant&)
{
    if (!avisoVencimentos_.isEmpty())
        MensagemAtencao(avisoVencimentos_);
    avisoVencimentos_.clear();
    // The save may have made the due dates and the discount shares anew, so the grids are read
    // again.
    reabrirDetalhes();
    // The button's save offers the printing before the next document.
    if (!pelaGrade_ && !checagensDoBotao_ &&
        (origemGravacao() == ui::Trigger::Button || origemGravacao() == ui::Trigger::Key))
        imprimirControleInterno(false);
}

// Called from two places. The button passes true and has the document saved first. aposGravar
// passes false, as the save has just been done. During the button's save checagensDoBotao_ is on,
// which asks for the full checks and also keeps aposGravar from offering a second printing.
void Tfrmmov_controle_interno::imprimirControleInterno(bool peloBotao)
{
    if (peloBotao) {
        // "&Imprimir" stores the document first, with the button's checks.
        checagensDoBotao_ = true;
        bool ok = false;
        // The flag has to be cleared even when the save throws. Left on, it would make the next
        // save, on entering a grid for example, run the checks of the button.
        try {
            ok = GravarAntesDaGrade(*this);
        } catch (...) {
            checagensDoBotao_ = false;
            throw;
        }
        checagensDoBotao_ = false;
        if (!ok)
            return;
    }
    // There is nothing to print while the document is not stored, for instance on an empty new
    // screen.
    if (!registroExistente())
        return;
    // The printing gets no arguments and learns through these globals which document it is about.
    // They are set before the questions, so they stay set even if the user then declines.
    TipoDocumento = QStringLiteral("CI");
    ClienteAtual = inteiro("CLIENTE");
    NumeroDocumento = inteiro("NUMERO");
    SerieDocumento = QStringLiteral("1");
    if (!Confirmar(QStringLiteral("Desejas imprimir o Controle Interno do Cliente ?")))
        return;
    if (PerguntarDestinoRelatorio(true, true, this) == 0)
        return;
    // Text printing repeats the whole document for each copy.
    const int copias =
        ImpressaoDos == 2 ? PerguntarQuantidadeCopias(QStringLiteral("Informe a quantidade de cópias a serem impressas."))
                          : 1;
    // Without text printing the loop runs once. A count of 0 prints nothing. Each turn builds the
    // printing form anew.
    for (int i = 0; i < copias; ++i) {
        Tfrmimprimir_dos_cliente hub(this);
        hub.btncontrole_internoClick();
    }
}

bool Tfrmmov_controle_interno::podeExcluir()
{
    trquery1->ensureActive();
    // An empty text means the document may be deleted; otherwise it is the reason to show.
    const QString recusa = RecusaExclusaoControleInterno(*trquery1, EmpresaAtual, inteiro("NUMERO"));
    if (recusa.isEmpty())
        return true;
    MensagemAtencao(recusa);
    return false;
}

// Works in the transaction it is given, so the details go or stay together with the rest of the
// deletion. The items are removed one at a time through their own routine, while the due dates
// need no such care and go with a single DELETE.
void Tfrmmov_controle_interno::excluirDetalhes(db::Transaction& tr)
{
    const int numero = inteiro("NUMERO");
    const auto p = ParametrosItemControleInternoAtual();
    std::vector<int> seqs;
    {
        // The numbers are collected first and the query ends with this block. That way no cursor
        // is open on the items while the loop below deletes them.
        db::Query q(tr, QStringLiteral("SELECT SEQ FROM IT_CONTROLE_INTERNO WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("N"), numero);
        q.open();
        for (q.first(); !q.eof(); q.next())
            seqs.push_back(q.field(0).asInt());
    }
    for (int seq : seqs)
        ExcluirItemCINaTransacao(tr, EmpresaAtual, numero, seq, p, false);
    db::Query v(tr, QStringLiteral("DELETE FROM IT_CONTROLE_INTERNO_VENCIMENTO WHERE EMPRESA = :E AND NUMERO = :N"));
    v.setInt(QStringLiteral("E"), EmpresaAtual);
    v.setInt(QStringLiteral("N"), numero);
    v.execute();
}

void Tfrmmov_controle_interno::registroCarregado()
{
    // The mark that the commission rules measure against. A new document gets 0, and as those
    // rules ask for a value above 0, the representative of a new document can be changed freely.
    representanteCarregado_ = registroExistente() ? inteiro("REPRESENTANTE") : 0;
    // A new document starts on its items.
    if (pc && !registroExistente())
        pc->setCurrentIndex(0);
    reabrirDetalhes();
    mostrarEndereco();
}

void Tfrmmov_controle_interno::reabrirDetalhes()
{
    // A number not stored has no rows to show.
    const int numero = query1->isActive() ? inteiro("NUMERO") : 0;
    // Both grids' queries take the same two parameters, so one function serves them. With the
    // header closed the number is 0.
    for (GradeDetalhe* g : {dbitens, dbvencimentos})
        g->reabrir([numero](db::Query& q) {
            q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            q.setInt(QStringLiteral("NUMERO"), numero);
        });
}

void Tfrmmov_controle_interno::relerAposItem()
{
    // Storing or deleting an item can change amounts of the header in the database, so the copy in
    // memory is read again. The number and the focus are taken down first, because the reload may
    // change both. The edit is cancelled inside the guard's block, which ends before carregar
    // loads the document.
    const int numero = inteiro("NUMERO");
    QWidget* foco = QApplication::focusWidget();
    const bool naGrade = foco && (foco == dbitens || dbitens->isAncestorOf(foco));
    {
        ui::LoadingGuard guarda(*dsquery);
        if (query1->isEditing())
            query1->cancel();
    }
    carregar(numero);
    // Takes the screen out of the mode of a new document, which is 1 and is what enterNumeroPedido
    // tests for.
    ModoCadastro = 0;
    // The focus returns to the grid just if it was there before, so typing can go on in the next
    // row; focus held elsewhere is left alone.
    if (naGrade && QApplication::focusWidget() != dbitens)
        dbitens->setFocus(Qt::PopupFocusReason);
}

bool Tfrmmov_controle_interno::gravarPelaGrade()
{
    // While the flag is on, verificarCampos stops after the basic checks and aposGravar does not
    // offer the printing. After a save that worked the document exists, so the mode of a new one
    // ends.
    pelaGrade_ = true;
    const bool ok = GravarAntesDaGrade(*this);
    pelaGrade_ = false;
    if (ok)
        ModoCadastro = 0;
    return ok;
}

void Tfrmmov_controle_interno::pesquisarPedido()
{
    PedidoPesquisa p;
    p.modo = QStringLiteral("s");
    p.indiceNome = QStringLiteral("IDXEMISSAO_PEDIDO_VENDA");
    RespostaPesquisa r = PesquisarDaTela(windowTitle(), p, QStringLiteral("Tfrmcons_pedido_venda"));
    if (!r.escolheu())
        return;
    trquery1->ensureActive();
    // The chosen number is confirmed against the orders of the current company and is cleared if
    // it is not among them. This just fills the field; the import starts when Enter is pressed in
    // it.
    db::Query q(*trquery1, QStringLiteral("SELECT NUMERO FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("N"), r.codigo);
    q.open();
    definir("NUMERO_PEDIDO", q.isEmpty() ? QVariant() : QVariant(r.codigo));
    dsquery->reload();
}

void Tfrmmov_controle_interno::enterNumeroPedido()
{
    // The typed number is still in the editor when Enter arrives. It has to be stored first,
    // because the next line reads the column and would see the earlier value.
    edtnumero_pedido->codeEdit()->store();
    const int pedido = inteiro("NUMERO_PEDIDO");
    // Only a new document still numbered on its save takes an order this way.
    if (pedido > 0 && ModoCadastro == 1)
        importarPedidos(pedido);
    else
        keys().moveFocus(true);
}

void Tfrmmov_controle_interno::importarPedidos(int pedido)
{
    // The picking screen and this method talk through shared state. The selection is started
    // afresh before the screen opens, and NumeroDocumento tells it which order to begin with. What
    // the user picked is fetched after the screen has closed.
    importacao::IniciarSelecao();
    NumeroDocumento = pedido;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmmov_nota_fiscal_venda_importacao_pedido_venda"), nullptr, true);
    }
    auto escolhidos = importacao::RegistrosEscolhidos();
    if (!importacao::ImportacaoDocumento() || !escolhidos)
        return;
    const QList<LinhaImportacaoCI> linhas = LinhasImportacaoCI(*escolhidos);
    if (linhas.isEmpty())
        return;
    trquery1->ensureActive();
    // An earlier import does not forbid another: the user is asked, and with a yes the same order
    // gives a further document.
    if (PedidoJaImportadoCI(*trquery1, EmpresaAtual, linhas.first().pedido) &&
        !Confirmar(QStringLiteral("O sistema detectou que já foi gerado Controle Interno de Pedido de Venda ( ") +
                   QString::number(linhas.first().pedido) +
                   QStringLiteral(" )\rDesejas gerar um novo controle interno?")))
        return;
    // A stored document gives way to the new one: what was typed on it is
    // stored, dropped or kept as the user answers. A new one takes the
    // order under its own number.
    const bool existente = registroExistente();
    if (existente && !deixarLinha())
        return;
    // With a stored document on the screen 0 is passed, so the new document does not take over
    // that one's number. A new document passes the number already shown in its code field.
    const int numero = existente ? 0 : codigoDigitado();
    const auto r = ImportarPedidoVendaCI(dm->Interbase, EmpresaAtual, numero, linhas, ParametrosItemControleInternoAtual(),
                                         ModoParcelasAtual(), UsuarioAtual, ParsisEmpresaAtual().NOTA_SERIE(),
                                         HojeEstacao());
    if (!r.mensagem.isEmpty()) {
        MensagemAtencao(r.mensagem);
        return;
    }
    {
        // The header's edit is dropped just after the import has worked. A failed import returns
        // above, and what was typed on a new document is still there.
        ui::LoadingGuard guarda(*dsquery);
        if (query1->isEditing())
            query1->cancel();
    }
    // Loads by the number the import returned and not by the one passed in, which may have been 0.
    carregar(r.numero);
    ModoCadastro = 0;
}

QString Tfrmmov_controle_interno::referenciaLog(const QVariant& codigo) const
{
    return QStringLiteral("Número ") + codigo.toString();
}

QString Tfrmmov_controle_interno::observacaoLog() const
{
    // Gives the customer's name with the code after it, in the form "Nome ( 12 )" for customer 12.
    return edtcliente->descriptionText() + QStringLiteral(" ( ") + QString::number(inteiro("CLIENTE")) +
           QStringLiteral(" )");
}
