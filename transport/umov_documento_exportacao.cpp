/*
 * Entry of an export document: a header held in query1, a grid of item lines on its own
 * transaction, and totals, filled from a sales order and printed as up to three papers. Leaving
 * the order number runs pedidoSaiu, which copies the order's parties and sums into the header;
 * armazenado() then decides the path. A stored document has its lines replaced at once, while a
 * new one gets them from escreverLinhasNovas within the save. pedidoGerado_ keeps the order number
 * the record was loaded with, so that a refused regeneration can put it back. The FOB total is
 * worked out again whenever the lines, the container quantity or the fumigation figure change
 * through these handlers.
 */
#include "transport/umov_documento_exportacao.h"

#include "frames/dialogos.h"
#include "frames/formularios.h"
#include "frames/grade_detalhe.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/data_controls.h"

#include <QFormLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The header columns the lines generated from an order set.
const QStringList ColunasDoPedidoExportacao = {
    QStringLiteral("PEDIDO_VENDA"), QStringLiteral("CLIENTE"),    QStringLiteral("NOME_CLIENTE"),
    QStringLiteral("CLIENTE_FINAL"), QStringLiteral("NOME_CLIENTE_FINAL"), QStringLiteral("CUBAGEM"),
    QStringLiteral("QUANTIDADE"),   QStringLiteral("PALLETS"),    QStringLiteral("TOTAL_FOB"),
    QStringLiteral("PESO_BRUTO"),   QStringLiteral("PESO_LIQUIDO")};

// Apart from the key NUMERO, the header columns this screen reads or writes by name are listed in
// campos, the ones without a control of their own (CLIENTE, CLIENTE_FINAL) included. A new control
// or assignment needs its column added there as well.
DeclaracaoCadastro declaracaoDocumentoExportacao()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("DOCUMENTO_EXPORTACAO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("NOME_CLIENTE");
    // The customer name is read-only on the screen and arrives with the order, so a document
    // without an order has none to demand.
    d.descricaoObrigatoria = false;
    d.abreComConsulta = false;
    d.proximoCodigoTodasEmpresas = true;
    d.commitRetaining = true;
    d.passosSomenteNoCodigo = false;
    d.campos = {"PEDIDO_VENDA",   "EMISSAO",        "NUMERO_INVOICE",     "CLIENTE",       "NOME_CLIENTE",
                "CLIENTE_FINAL",  "NOME_CLIENTE_FINAL", "PORTO_ORIGEM",   "NOME_PORTO_ORIGEM", "PORTO_DESTINO",
                "NOME_PORTO_DESTINO", "VESSEL",     "VESSEL_NAME",        "YOUR_ORDEM",    "MARKS_NUMBERS",
                "PAYMENT",        "PRODUCT_DESCRIPTION", "CONTAINER",     "CONTAINER_NUMBER", "CONTAINER_QUANTIDADE",
                "FUMIGATION",     "PLEASE_CREDIT",  "FINAL_CREDIT",       "CUBAGEM",       "QUANTIDADE",
                "PALLETS",        "PESO_LIQUIDO",   "PESO_BRUTO",         "TOTAL_FOB"};
    return d;
}

// Lookup data shared by the origin and destination ports: where code and name are stored, and
// which screens search and maintain them.
CadastroCodigo cadastroPorto()
{
    CadastroCodigo c;
    c.tabela = QStringLiteral("PORTO");
    c.colunaCodigo = QStringLiteral("CADASTRO");
    c.colunaNome = QStringLiteral("NOME");
    c.classeConsulta = QStringLiteral("Tfrmcons_porto");
    c.indiceNome = QStringLiteral("IDXNOME_PORTO");
    c.classeCadastro = QStringLiteral("Tfrmcad_porto");
    return c;
}

// Starts from the port's lookup and replaces what differs. The code and name columns (CADASTRO,
// NOME) are inherited, so changing them in cadastroPorto changes the ship lookup too.
CadastroCodigo cadastroNavio()
{
    CadastroCodigo c = cadastroPorto();
    c.tabela = QStringLiteral("NAVIO");
    c.classeConsulta = QStringLiteral("Tfrmcons_navio");
    c.indiceNome = QStringLiteral("IDXNOME_NAVIO");
    c.classeCadastro = QStringLiteral("Tfrmcad_navio");
    c.textoPesquisaNome = false;
    return c;
}

} // namespace

// Builds the two tabs, the lines grid, the required fields and the hooks. The handed-over order is
// taken first, and montar() runs only after the fields, checks and hooks are declared.
Tfrmmov_documento_exportacao::Tfrmmov_documento_exportacao(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmmov_documento_exportacao"),
                       QStringLiteral("Lançamento do Documento de Exportação"), declaracaoDocumentoExportacao(), parent)
{
    // The order handed over by the sales order screen; the lookups of this
    // screen overwrite the shared code, so it is taken once, here.
    pedidoEntregue_ = CodigoSelecionado;
    // Zeroed so that the next reader of this shared code does not take the order for its own
    // selection.
    CodigoSelecionado = 0;
    AbrirParametrosEmpresa();
    edtnumero = edtCadastro;
    lbCadastro->setText(QStringLiteral("Número"));

    pgdocumento = new QTabWidget(this);
    pgdocumento->setObjectName(QStringLiteral("pgdocumento"));
    // Keeps the tab headers out of the keyboard focus order, so that focus moves between fields
    // only.
    pgdocumento->tabBar()->setFocusPolicy(Qt::NoFocus);
    auto* dados = new QWidget(pgdocumento);
    auto* formDados = new QFormLayout(dados);
    pgdocumento->addTab(dados, QStringLiteral("Documento"));
    auto* produtos = new QWidget(pgdocumento);
    auto* layoutProdutos = new QVBoxLayout(produtos);
    pgdocumento->addTab(produtos, QStringLiteral("Produtos"));
    adicionarAbaixoDoFormulario(pgdocumento);

    // The fields added from here on land in this form, until adicionarEm is called again for the
    // totals. The position of each call therefore decides the tab a field appears on.
    adicionarEm(formDados);
    edtpedido_venda = adicionarTexto(QStringLiteral("Pedido Venda"), QStringLiteral("PEDIDO_VENDA"));
    edtpedido_venda->setObjectName(QStringLiteral("edtpedido_venda"));
    // pedidoSaiu does not compare the number with the one already loaded, so confirming the same
    // order again is also a way to regenerate its lines.
    connect(edtpedido_venda, &ui::DataLineEdit::editingFinished, this, [this] { pedidoSaiu(); });
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { pesquisarPedido(); }, false, edtpedido_venda});
    edtdata_emissao = adicionarTexto(QStringLiteral("Data Emissão"), QStringLiteral("EMISSAO"), ui::CharCase::Normal);
    edtnumero_invoice = adicionarTexto(QStringLiteral("N° Invoice"), QStringLiteral("NUMERO_INVOICE"));
    edtnumero_invoice->setMaxLength(20);
    juntarNaLinha(edtpedido_venda, edtdata_emissao);
    juntarNaLinha(edtdata_emissao, edtnumero_invoice);
    edtnome_cliente = adicionarTexto(QStringLiteral("Nome do Cliente"), QStringLiteral("NOME_CLIENTE"));
    // The two names are never typed: pedidoSaiu copies them from the order. The same goes for the
    // final customer below.
    edtnome_cliente->setReadOnly(true);
    edtnome_cliente->setFocusPolicy(Qt::NoFocus);
    edtnome_cliente_final =
        adicionarTexto(QStringLiteral("Nome do Cliente Final"), QStringLiteral("NOME_CLIENTE_FINAL"));
    edtnome_cliente_final->setReadOnly(true);
    edtnome_cliente_final->setFocusPolicy(Qt::NoFocus);
    juntarNaLinha(edtnome_cliente, edtnome_cliente_final);

    // Makes one coded field whose name is kept in a second column of the document. The document
    // thus holds the name as it was when the code was entered, whatever happens to the register
    // later.
    const auto referencia = [this](const CadastroCodigo& c, const QString& coluna, const QString& colunaNome,
                                   const QString& rotulo) {
        CampoReferencia r;
        r.cadastro = c;
        r.coluna = coluna;
        // The handler below runs long after this constructor has returned, so colunaNome and c are
        // captured by value; capturing the reference parameters by reference would leave them
        // dangling.
        r.rotulo = rotulo;
        // The name is copied into the document with the code.
        r.aoSair = [this, colunaNome, c](const QVariant& codigo) {
            if (!query1->isEditing())
                query1->edit();
            std::optional<LinhaCadastro> linha;
            // Zero or an empty code skips the search and leaves linha empty, which ends in the
            // same branch as a code that is not found.
            if (codigo.toInt() > 0) {
                db::Transaction tr(dm->Interbase);
                tr.ensureActive();
                linha = BuscarCadastro(tr, c, codigo.toInt());
                tr.commit();
            }
            // A code without a register row clears the name, so the name of the previous code
            // cannot stay beside the new one. For instance, changing port 5 to 0 sets the name
            // column to NULL.
            if (linha)
                query1->field(colunaNome).setString(linha->nome);
            else
                query1->field(colunaNome).setNull();
        };
        // Choosing from the search must fill the name just as typing the code does.
        r.aoEscolher = r.aoSair;
        return adicionarReferencia(r);
    };
    edtporto_origem = referencia(cadastroPorto(), QStringLiteral("PORTO_ORIGEM"), QStringLiteral("NOME_PORTO_ORIGEM"),
                                 QStringLiteral("Port Origin"));
    edtporto_destino = referencia(cadastroPorto(), QStringLiteral("PORTO_DESTINO"),
                                  QStringLiteral("NOME_PORTO_DESTINO"), QStringLiteral("Port of Destination"));
    edtvessel = referencia(cadastroNavio(), QStringLiteral("VESSEL"), QStringLiteral("VESSEL_NAME"),
                           QStringLiteral("Vessel"));
    edtordem = adicionarTexto(QStringLiteral("Your Order Nr."), QStringLiteral("YOUR_ORDEM"));
    edtmarks = adicionarTexto(QStringLiteral("Marks e Numbers"), QStringLiteral("MARKS_NUMBERS"));
    juntarNaLinha(edtordem, edtmarks);
    edtpayment = adicionarTexto(QStringLiteral("Payment"), QStringLiteral("PAYMENT"), ui::CharCase::Normal);
    edtproduct_description =
        adicionarTexto(QStringLiteral("Product Description"), QStringLiteral("PRODUCT_DESCRIPTION"), ui::CharCase::Normal);
    edtcontainer = adicionarTexto(QStringLiteral("Container"), QStringLiteral("CONTAINER"));
    edtcontainer_number = adicionarTexto(QStringLiteral("Container Number"), QStringLiteral("CONTAINER_NUMBER"));
    juntarNaLinha(edtcontainer, edtcontainer_number);
    edtquantidade_container =
        adicionarTexto(QStringLiteral("Container Qtd."), QStringLiteral("CONTAINER_QUANTIDADE"), ui::CharCase::Normal);
    edtquantidade_container->setDisplayFormat(QStringLiteral(",0"));
    edtfumigation = adicionarTexto(QStringLiteral("Fumigation"), QStringLiteral("FUMIGATION"), ui::CharCase::Normal);
    edtfumigation->setDisplayFormat(QStringLiteral(",0.00"));
    edtfumigation->setEditFormat(QStringLiteral("0.00"));
    juntarNaLinha(edtquantidade_container, edtfumigation);
    // Both figures enter the FOB total together with the sum of the lines, so leaving either field
    // recalculates it.
    for (ui::DataLineEdit* e : {edtquantidade_container, edtfumigation})
        connect(e, &ui::DataLineEdit::editingFinished, this, [this] { recalcularFob(); });
    meplease_credit = adicionarMemo(QStringLiteral("Please Credit:"), QStringLiteral("PLEASE_CREDIT"));
    mefinal_credit = adicionarMemo(QStringLiteral("Final Credit to:"), QStringLiteral("FINAL_CREDIT"));
    meplease_credit->setMaximumHeight(60);
    mefinal_credit->setMaximumHeight(60);

    // This layout has no parent yet; it reaches the products tab only with the addLayout below,
    // once the grid is in place above it.
    auto* formTotais = new QFormLayout;
    adicionarEm(formTotais);
    ui::DataLineEdit* edtcubagem = adicionarTexto(QStringLiteral("Cubic"), QStringLiteral("CUBAGEM"), ui::CharCase::Normal);
    edtcubagem->setDisplayFormat(QStringLiteral(",0.000"));
    ui::DataLineEdit* edtquantidade =
        adicionarTexto(QStringLiteral("Pieces"), QStringLiteral("QUANTIDADE"), ui::CharCase::Normal);
    ui::DataLineEdit* edtpalets = adicionarTexto(QStringLiteral("Bundles"), QStringLiteral("PALLETS"), ui::CharCase::Normal);
    ui::DataLineEdit* edtpeso_liquido =
        adicionarTexto(QStringLiteral("Net Weight"), QStringLiteral("PESO_LIQUIDO"), ui::CharCase::Normal);
    ui::DataLineEdit* edtpeso_bruto =
        adicionarTexto(QStringLiteral("Gross Weight"), QStringLiteral("PESO_BRUTO"), ui::CharCase::Normal);
    edttotal = adicionarTexto(QStringLiteral("Total FOB"), QStringLiteral("TOTAL_FOB"), ui::CharCase::Normal);
    for (ui::DataLineEdit* e : {edtpeso_liquido, edtpeso_bruto, edttotal}) {
        e->setDisplayFormat(QStringLiteral(",0.00"));
        e->setEditFormat(QStringLiteral("0.00"));
    }
    juntarNaLinha(edtcubagem, edtquantidade);
    juntarNaLinha(edtquantidade, edtpalets);
    juntarNaLinha(edtpeso_liquido, edtpeso_bruto);
    juntarNaLinha(edtpeso_bruto, edttotal);
    // Ends the redirection, so later additions no longer go to the totals form.
    adicionarEm(nullptr);

    // The lines: each change or removal committed at once.
    dbpedido_venda = new GradeDetalhe(*trquery1, produtos);
    dbpedido_venda->setObjectName(QStringLiteral("dbpedido_venda"));
    auto& linhas = dbpedido_venda->dados;
    // Only select, update and delete statements are given: lines are created by
    // GerarItensDocumentoExportacao, not typed into the grid. SEQ fixes the order in which they
    // are shown.
    linhas.setSelectSql(QStringLiteral("SELECT EMPRESA, NUMERO, SEQ, PEDIDO_VENDA, PRODUTO, QUANTIDADE, PESO, DESCRICAO, "
                                       "CUBAGEM, BUNDLES, VALOR, TOTAL FROM IT_DOCUMENTO_EXPORTACAO WHERE EMPRESA = "
                                       ":EMPRESA AND NUMERO = :NUMERO ORDER BY SEQ"));
    // The row is found by its key through the OLD_ parameters. The key, PEDIDO_VENDA and PRODUTO
    // are not in the SET list, so an edit cannot move a line to another document or product.
    linhas.setModifySql(QStringLiteral("UPDATE IT_DOCUMENTO_EXPORTACAO SET QUANTIDADE = :QUANTIDADE, PESO = :PESO, "
                                       "DESCRICAO = :DESCRICAO, CUBAGEM = :CUBAGEM, BUNDLES = :BUNDLES, VALOR = :VALOR, "
                                       "TOTAL = :TOTAL WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = :OLD_NUMERO AND SEQ = "
                                       ":OLD_SEQ"));
    linhas.setDeleteSql(QStringLiteral("DELETE FROM IT_DOCUMENTO_EXPORTACAO WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = "
                                       ":OLD_NUMERO AND SEQ = :OLD_SEQ"));
    dbpedido_venda->definirColunas({{QStringLiteral("QUANTIDADE"), QStringLiteral("Pieces"), 70},
                                    {QStringLiteral("PESO"), QStringLiteral("Weight"), 90, {}, QStringLiteral(",0.00")},
                                    {QStringLiteral("DESCRICAO"), QStringLiteral("Description"), 380},
                                    {QStringLiteral("CUBAGEM"), QStringLiteral("m³"), 80, {}, QStringLiteral(",0.000")},
                                    {QStringLiteral("BUNDLES"), QStringLiteral("Bundles"), 70, {}, QStringLiteral(",0.00")},
                                    {QStringLiteral("VALOR"), QStringLiteral("Price"), 80, {}, QStringLiteral(",0.00")},
                                    {QStringLiteral("TOTAL"), QStringLiteral("Total"), 90, {}, QStringLiteral(",0.00")}});
    // With no insert statement, a blank line opened after a removal could not be stored.
    dbpedido_venda->novaLinhaAposExcluir = false;
    layoutProdutos->addWidget(dbpedido_venda, 1);
    layoutProdutos->addLayout(formTotais);

    exigirTexto(edtporto_origem, QStringLiteral("Porto de Origem"), QStringLiteral("PORTO_ORIGEM"));
    exigirTexto(edtporto_destino, QStringLiteral("Porto de Destino"), QStringLiteral("PORTO_DESTINO"));
    exigirTexto(edtmarks, QStringLiteral("Marks"), QStringLiteral("MARKS_NUMBERS"));
    exigirTexto(edtvessel, QStringLiteral("Vessel"), QStringLiteral("VESSEL"));
    exigirTexto(edtordem, QStringLiteral("Your Order"), QStringLiteral("YOUR_ORDEM"));
    exigirTexto(edtpayment, QStringLiteral("Payment"), QStringLiteral("PAYMENT"));

    btnimprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir"), btnExcluir);
    connect(btnimprimir, &QPushButton::clicked, this, [this] { imprimirDocumentos(); });
    // Printing goes through this member instead of calling SaidaRelatorio directly, so the output
    // can be replaced without touching imprimirDocumentos.
    saida = [this](report::Report& r, int destino) { SaidaRelatorio(r, destino, this); };
    // The flag passed by the hook is ignored: escreverLinhasNovas finds out for itself, by
    // counting, whether lines are still needed.
    query1->aposEscrever = [this](bool) { escreverLinhasNovas(); };
    montar();
    dbpedido_venda->definirTeclas(keys());
}

// Tells a document already in the table from one being entered. It is also false while query1 is
// closed or empty, which sends reabrirLinhas and somaLinhas down their new-document path.
bool Tfrmmov_documento_exportacao::armazenado() const
{
    // A stored row is shown for change (edit state); a new one is inserted.
    return query1->isActive() && !query1->isEmpty() && query1->state() != db::DatasetState::Insert;
}

int Tfrmmov_documento_exportacao::pedidoDigitado() const
{
    // The leading zero turns an empty field into 0 and does not alter a number: "" gives 0 and
    // "123" gives 123. Text that is not a plain number, such as "12A" or "-5", fails the
    // conversion and also gives 0, which callers treat as no order.
    return (QStringLiteral("0") + edtpedido_venda->text().trimmed()).toInt();
}

// Starting values of a new document. The two credit texts are not set here, because
// registroCarregado takes them from an earlier document.
void Tfrmmov_documento_exportacao::valoresPadrao(db::RecordSet& r)
{
    r.field(QStringLiteral("EMISSAO")).setDate(HojeEstacao());
    r.field(QStringLiteral("PAYMENT")).setString(PaymentPadraoExportacao);
    r.field(QStringLiteral("PRODUCT_DESCRIPTION")).setString(ProductDescriptionPadraoExportacao);
}

// When the screen was opened for an order that already has a document, that document is shown
// instead of a blank record. Without an order, or when the search gives no number above zero, the
// screen starts empty.
void Tfrmmov_documento_exportacao::iniciarRegistro()
{
    if (pedidoEntregue_ > 0) {
        db::Transaction tr(dm->Interbase);
        tr.ensureActive();
        const int numero = DocumentoDoPedidoExportacao(tr, pedidoEntregue_);
        tr.commit();
        if (numero > 0) {
            carregar(numero);
            return;
        }
    }
    limpar();
}

// Completes a record just shown: credit texts for a new one, then the remembered order, then the
// lines. pedidoDigitado reads the edit and not the field, so the controls must already show the
// record when this runs.
void Tfrmmov_documento_exportacao::registroCarregado()
{
    if (query1->state() == db::DatasetState::Insert) {
        // The payment instructions of the company's latest document (none for the first).
        db::Transaction tr(dm->Interbase);
        tr.ensureActive();
        // The latest document is the one with the highest number, not the newest date: with
        // documents 7 and 9 stored, the texts of 9 are taken even if 7 has a later EMISSAO.
        db::Query q(tr, QStringLiteral("SELECT FIRST 1 PLEASE_CREDIT, FINAL_CREDIT FROM DOCUMENTO_EXPORTACAO WHERE "
                                       "EMPRESA = :EMPRESA ORDER BY NUMERO DESC"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.open();
        if (!q.isEmpty()) {
            ui::LoadingGuard guarda(*dsquery);
            query1->field(QStringLiteral("PLEASE_CREDIT")).setValue(q.field(0).value());
            query1->field(QStringLiteral("FINAL_CREDIT")).setValue(q.field(1).value());
        }
        tr.commit();
        // The texts were set straight in the fields, so the controls have to be refreshed to show
        // them.
        dsquery->reload();
    }
    // Remembered for a refused regeneration: a stored document of order 120 keeps 120 here, and a
    // new document keeps 0, meaning no order to go back to.
    pedidoGerado_ = armazenado() ? pedidoDigitado() : 0;
    reabrirLinhas();
}

// Opens the grid on the lines of the document shown. It must run again whenever another record is
// loaded, since the number is fixed at the moment of opening.
void Tfrmmov_documento_exportacao::reabrirLinhas()
{
    // A new document may already show a number in the code field, but it owns no lines yet; -1
    // stands for no document and leaves the grid open and empty.
    const int numero = armazenado() ? codigoDigitado() : -1;
    trquery1->ensureActive();
    dbpedido_venda->reabrir([numero](db::Query& q) {
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("NUMERO", numero);
    });
}

void Tfrmmov_documento_exportacao::pesquisarPedido()
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("s");
    pedido.indiceNome = QStringLiteral("IDXEMISSAO_PEDIDO_VENDA");
    RespostaPesquisa r;
    {
        // The inner block ends this guard as soon as the search closes, before the chosen order is
        // processed.
        RestaurarTelaAtiva restaurar{windowTitle()};
        r = Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_pedido_venda"), nullptr, true); });
    }
    if (!r.escolheu())
        return;
    if (!query1->isEditing())
        query1->edit();
    query1->field(QStringLiteral("PEDIDO_VENDA")).setInt(r.codigo);
    // pedidoSaiu begins by storing the controls into the fields and reads the number from the
    // edit. Without this refresh the old text would overwrite the number just chosen.
    dsquery->reload();
    pedidoSaiu();
}

// Brings an order into the document. It reads the parties and items, asks before replacing
// existing lines, and fills the header; for a stored document it then writes parties and lines,
// rereads the row and restores what the user had typed. A number of zero or less changes nothing
// beyond storing the controls.
void Tfrmmov_documento_exportacao::pedidoSaiu()
{
    if (!query1->isActive())
        return;
    // What is typed must reach the fields first, because the later refreshes show the fields again
    // and would wipe it out.
    dsquery->storeAll();
    const int pedido = pedidoDigitado();
    if (pedido <= 0)
        return;
    db::Transaction tr(dm->Interbase);
    tr.ensureActive();
    // Left joins keep the order's row even when a customer or final customer is missing from the
    // register, so an empty result means that the order itself does not exist in this company.
    db::Query q(tr, QStringLiteral("SELECT P.CLIENTE, C.NOME, P.CLIENTE_FINAL, F.NOME FROM PEDIDO_VENDA P LEFT JOIN "
                                   "CLIENTE C ON C.EMPRESA = P.EMPRESA AND C.CADASTRO = P.CLIENTE LEFT JOIN CLIENTE F ON "
                                   "F.EMPRESA = P.EMPRESA AND F.CADASTRO = P.CLIENTE_FINAL WHERE P.EMPRESA = :EMPRESA "
                                   "AND P.NUMERO = :NUMERO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", pedido);
    q.open();
    if (!query1->isEditing())
        query1->edit();
    // An unknown order takes its number and parties off the header, so the document does not point
    // to an order that is not there.
    if (q.isEmpty()) {
        tr.commit();
        for (const char* c : {"PEDIDO_VENDA", "CLIENTE", "NOME_CLIENTE", "CLIENTE_FINAL", "NOME_CLIENTE_FINAL"})
            query1->field(QLatin1String(c)).setNull();
        dsquery->reload();
        return;
    }
    // Copied out of the query because they are still needed after the commit below ends its
    // transaction.
    const QVariant partes[] = {q.field(0).value(), q.field(1).value(), q.field(2).value(), q.field(3).value()};
    const auto itens = ItensPedidoExportacao(tr, pedido);
    tr.commit();
    // A stored document's header follows its lines: it takes the order's
    // buyer and totals only when the lines are generated from that order.
    if (armazenado() && !dbpedido_venda->dados.isEmpty() &&
        !Confirmar(QStringLiteral("Deseja gerar novamente os itens do Pedido ?"))) {
        if (!query1->isEditing())
            query1->edit();
        // Refusing puts back the order the document was loaded with: with 120 loaded and 135
        // typed, answering no shows 120 again. A document loaded without an order gets NULL.
        if (pedidoGerado_ > 0)
            query1->field(QStringLiteral("PEDIDO_VENDA")).setInt(pedidoGerado_);
        else
            query1->field(QStringLiteral("PEDIDO_VENDA")).setNull();
        dsquery->reload();
        return;
    }
    const char* colunasPartes[] = {"CLIENTE", "NOME_CLIENTE", "CLIENTE_FINAL", "NOME_CLIENTE_FINAL"};
    for (int i = 0; i < 4; ++i)
        query1->field(QLatin1String(colunasPartes[i])).setValue(partes[i]);
    // The sums shown now; a new document's lines are written with it.
    QList<LinhaExportacao> linhas;
    for (const auto& i : itens)
        linhas << CalcularLinhaExportacao(i);
    const TotaisExportacao t = SomarLinhasExportacao(linhas);
    query1->field(QStringLiteral("CUBAGEM")).setDouble(t.cubagem);
    // These two columns are set as whole numbers, and the cast drops a fraction instead of
    // rounding it: a sum of 12.75 would become 12.
    query1->field(QStringLiteral("QUANTIDADE")).setInt(static_cast<int>(t.quantidade));
    query1->field(QStringLiteral("PALLETS")).setInt(static_cast<int>(t.pallets));
    query1->field(QStringLiteral("TOTAL_FOB"))
        .setDouble(TotalFobExportacao(t.totalFob, query1->field("CONTAINER_QUANTIDADE").asDouble(),
                                      query1->field("FUMIGATION").asDouble()));
    dsquery->reload();
    // A new document has no row to attach lines to; escreverLinhasNovas creates them when it is
    // saved.
    if (!armazenado())
        return;
    // A stored document: its lines replaced with the order's parties, in one
    // transaction; what else was typed in the header stays on the screen.
    const int numero = codigoDigitado();
    db::Transaction g(dm->Interbase);
    g.ensureActive();
    // The parties are written by this statement and not through query1, whose pending edit is
    // cancelled further down and would take them along.
    db::Query u(g, QStringLiteral("UPDATE DOCUMENTO_EXPORTACAO SET CLIENTE = :CLIENTE, NOME_CLIENTE = :NOME_CLIENTE, "
                                  "CLIENTE_FINAL = :CLIENTE_FINAL, NOME_CLIENTE_FINAL = :NOME_CLIENTE_FINAL WHERE EMPRESA "
                                  "= :EMPRESA AND NUMERO = :NUMERO"));
    for (int i = 0; i < 4; ++i)
        u.setValue(QLatin1String(colunasPartes[i]), partes[i]);
    u.setInt("EMPRESA", EmpresaAtual);
    u.setInt("NUMERO", numero);
    u.execute();
    GerarItensDocumentoExportacao(g, numero, pedido);
    // The commit has to come before carregar, which must read the new parties and lines back from
    // the table.
    g.commit();
    // The stored row is read again; what else was typed in the header goes
    // back over it, and the FOB total follows the container figures shown.
    QList<QPair<int, QVariant>> digitados;
    // Columns that follow the order are left out, since their old values would overwrite what was
    // just generated. Each other column is kept by its index, which stays valid because query1
    // shows the same columns after the reload.
    for (int f = 0; f < query1->fieldCount(); ++f) {
        const QString nome = query1->fieldDef(f).name;
        if (!ColunasDoPedidoExportacao.contains(nome))
            digitados.append({f, query1->field(nome).value()});
    }
    {
        ui::LoadingGuard guarda(*dsquery);
        // The values worth keeping are already in digitados, so the pending edit can be dropped
        // before the stored row is read again.
        query1->cancel();
    }
    carregar(numero);
    bool mudou = false;
    for (const auto& [f, valor] : digitados) {
        const QString nome = query1->fieldDef(f).name;
        // Only real differences are put back. If none is found, mudou stays false and the FOB
        // total remains as it was read.
        if (query1->field(nome).value() == valor)
            continue;
        if (!query1->isEditing())
            query1->edit();
        query1->field(nome).setValue(valor);
        mudou = true;
    }
    if (mudou) {
        // The container quantity and fumigation may be among the values put back, while TOTAL_FOB
        // was left out of them. The line sum in t still holds, as it came from the same order as
        // the lines.
        query1->field(QStringLiteral("TOTAL_FOB"))
            .setDouble(TotalFobExportacao(t.totalFob, query1->field("CONTAINER_QUANTIDADE").asDouble(),
                                          query1->field("FUMIGATION").asDouble()));
        dsquery->reload();
    }
}

// Sum of the line totals before container and fumigation enter. A stored document is summed from
// the grid, so changes made to its lines count; the walk leaves the grid's dataset past its last
// row, so callers must not rely on the current line.
double Tfrmmov_documento_exportacao::somaLinhas()
{
    auto& linhas = dbpedido_venda->dados;
    double soma = 0;
    if (armazenado() && linhas.isActive() && !linhas.isEmpty()) {
        for (linhas.first(); !linhas.eof(); linhas.next())
            soma += linhas.field("TOTAL").asDouble();
        return soma;
    }
    // A new document: its lines are still the order's items.
    db::Transaction tr(dm->Interbase);
    tr.ensureActive();
    // A stored document without lines also ends up here. With no order typed the number passed is
    // 0.
    for (const auto& i : ItensPedidoExportacao(tr, pedidoDigitado()))
        soma += CalcularLinhaExportacao(i).total;
    tr.commit();
    return soma;
}

// Recalculates the FOB total from the current lines and the two figures on the header.
void Tfrmmov_documento_exportacao::recalcularFob()
{
    if (!query1->isActive())
        return;
    // The container quantity and fumigation are read from the fields below, so the text just typed
    // must be stored first.
    dsquery->storeAll();
    const double soma = somaLinhas();
    if (!query1->isEditing())
        query1->edit();
    query1->field(QStringLiteral("TOTAL_FOB"))
        .setDouble(TotalFobExportacao(soma, query1->field("CONTAINER_QUANTIDADE").asDouble(), query1->field("FUMIGATION").asDouble()));
    dsquery->reload();
}

// Runs after query1 writes the header and gives the document its lines if it has none. Without an
// order number there is nothing to generate.
void Tfrmmov_documento_exportacao::escreverLinhasNovas()
{
    const int pedido = pedidoDigitado();
    if (pedido <= 0)
        return;
    // A new document takes the order's lines under the number it is stored
    // with, in the save's own step: it is never stored without them.
    db::Transaction& tr = query1->transaction();
    const int numero = query1->field(QStringLiteral("NUMERO")).asInt();
    db::Query q(tr, QStringLiteral("SELECT COUNT(*) FROM IT_DOCUMENTO_EXPORTACAO WHERE EMPRESA = :EMPRESA AND NUMERO = "
                                   ":NUMERO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    // Existing lines are kept, so saving a document again neither duplicates them nor undoes
    // changes made in the grid.
    if (q.field(0).asInt() == 0)
        GerarItensDocumentoExportacao(tr, numero, pedido);
}

// Removes the lines in the transaction received and leaves the commit to the caller, so that lines
// and header go together or not at all.
void Tfrmmov_documento_exportacao::excluirDetalhes(db::Transaction& tr)
{
    db::Query del(tr, QStringLiteral("DELETE FROM IT_DOCUMENTO_EXPORTACAO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    del.setInt("EMPRESA", EmpresaAtual);
    del.setInt("NUMERO", codigoDigitado());
    del.execute();
}

QString Tfrmmov_documento_exportacao::referenciaLog(const QVariant& codigo) const
{
    return QStringLiteral("Nr. Doc. Exportação %1").arg(codigo.toInt());
}

// Offers the three papers in turn, each with its own question and destination. The answer about
// copies is asked once and applies to all of them.
void Tfrmmov_documento_exportacao::imprimirDocumentos()
{
    const int numero = codigoDigitado();
    const bool copia = Confirmar(QStringLiteral("Deseja Imprimir os Documentos como Cópias?"));
    const EmpresaExportacao e = EmpresaCabecalhoAtual();
    const struct {
        PapelExportacao papel;
        const char* pergunta;
    } papeis[] = {{PapelExportacao::CommercialInvoice, "Deseja Imprimir o Commercial Invoice?"},
                  {PapelExportacao::PackingList, "Deseja Imprimir o Packing List?"},
                  {PapelExportacao::DeclaracaoPackaging, "Deseja Imprimir a Declaração do Packaging?"}};
    for (const auto& papel : papeis) {
        if (!Confirmar(QString::fromUtf8(papel.pergunta)))
            continue;
        // Declared before the report that points to it, so it is destroyed after the report. Each
        // paper reads the lines afresh into its own source.
        report::MemoryDataSource linhas;
        int n = 0;
        {
            db::Transaction tr(dm->Interbase);
            tr.ensureActive();
            n = LerLinhasImpressaoExportacao(tr, numero, linhas);
            tr.commit();
        }
        // The papers all print the lines of the same document, so when there are none the
        // remaining questions are pointless and the method ends.
        if (n == 0) {
            MensagemAtencao(QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
            return;
        }
        const int destino = EscolherDestinoImpressao();
        // No destination chosen skips this paper only; the next one is still offered.
        if (destino <= 0)
            continue;
        report::Report relatorio;
        MontarPapelExportacao(relatorio, papel.papel, e, copia);
        relatorio.setDataSource(&linhas);
        saida(relatorio, destino);
    }
}
