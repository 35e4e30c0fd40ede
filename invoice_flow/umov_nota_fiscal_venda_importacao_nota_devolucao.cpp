/*
 * Gathers what a return invoice needs from an earlier invoice: the source invoice with its items,
 * the customer and the operation nature, all handed over through importacao::EntregarDevolucao.
 * Company, customer and nature pass through an aceitar method whether they were typed or looked
 * up. The invoice found is held in origem_, which the grid shows and whose items receive the
 * nature changes. The invoice is looked up in the typed company, customer and nature in
 * EmpresaAtual. Lookup windows exchange data through global variables, set before the window opens
 * and read right after it closes.
 */
#include "invoice_flow/umov_nota_fiscal_venda_importacao_nota_devolucao.h"
#include "platform/ui/screen.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "invoice_flow/picker_importacao.h"
#include "invoice_flow/ucons_nota_fiscal_venda.h"
#include "parties/ucons_empresa.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "services/globais.h"
#include "services/importacao_documentos.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kFormularioNotaDevolucao = QStringLiteral("frmmov_nota_fiscal_venda");
// Follows the order of kCamposDevolucao, whose names are the keys of an item's map. The order also
// decides the display: columns from kDvQuantidade on are shown as right-aligned numbers, those
// before it as text.
enum ColunaDevolucao { kDvProduto, kDvDescricao, kDvNatureza, kDvQuantidade, kDvValor, kDvTotal, kDvColunas };
const char* const kCamposDevolucao[] = {"PRODUTO", "DESCRICAO", "NATUREZA_OPERACAO", "QUANTIDADE", "VALOR", "TOTAL"};

// A width of 0 sets no limit, so the field can stretch with the grid. Read-only fields refuse the
// focus, which lets Tab and Enter go from code to code without stopping at the names.
QLineEdit* campoDevolucao(QWidget* pai, const char* nome, int largura, bool leitura = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (largura)
        e->setMaximumWidth(largura);
    e->setReadOnly(leitura);
    if (leitura)
        e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// The leading zero makes an empty field read as 0 and does not change a number: "12" becomes "012"
// and still gives 12, since toInt works in base 10. Text that is not a number, such as "1A", also
// gives 0.
int inteiroDigitado(const QLineEdit* e)
{
    return (QStringLiteral("0") + e->text().trimmed()).toInt();
}

// The dialog reads through short read-committed transactions of its own.
std::unique_ptr<db::Transaction> transacaoDevolucao()
{
    // The transaction must outlive the queries built on it, so callers keep the pointer in a local
    // declared before the query.
    auto tr = std::make_unique<db::Transaction>(
        dm->Interbase, db::readCommittedNoWait());
    tr->start();
    return tr;
}

} // namespace

Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao::Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_nota_fiscal_venda_importacao_nota_devolucao"), parent)
{
    setWindowTitle(QStringLiteral("Importação da Nota Fiscal de Devolução..."));
    TituloTelaAtiva = windowTitle();
    // Later steps take the default series and the company's state from these parameters.
    AbrirParametrosEmpresa();

    auto* raiz = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    // The lookup buttons refuse the focus. Otherwise a click would take it from the field and fire
    // editingFinished, checking a half-typed code just before the lookup opens.
    const auto botao = [this](const std::function<void()>& acao) {
        auto* b = new QPushButton(QStringLiteral("..."), this);
        b->setMaximumWidth(28);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, acao);
        return b;
    };
    edtempresa = campoDevolucao(this, "edtempresa", 70);
    edtnome_empresa = campoDevolucao(this, "edtnome_empresa", 0, true);
    edtserie = campoDevolucao(this, "edtserie", 50);
    edtnumero = campoDevolucao(this, "edtnumero", 90);
    lbnome_cliente_nota = new QLabel(this);
    lbnome_cliente_nota->setObjectName(QStringLiteral("lbnome_cliente_nota"));
    edtcliente = campoDevolucao(this, "edtcliente", 70);
    edtnome_cliente = campoDevolucao(this, "edtnome_cliente", 0, true);
    edtnatureza = campoDevolucao(this, "edtnatureza", 90);
    edtdescricao_natureza = campoDevolucao(this, "edtdescricao_natureza", 0, true);
    // Codes turn to upper case as they are typed. setText sends the cursor to the end, so its
    // position is put back to allow corrections in the middle of a code. setText does not emit
    // textEdited, so the handler does not call itself.
    for (QLineEdit* e : {edtempresa, edtserie, edtnumero, edtcliente, edtnatureza})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const int cursor = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(cursor);
        });
    g->addWidget(new QLabel(QStringLiteral("Empresa"), this), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Razão Social / Nome da Empresa"), this), 0, 2, 1, 3);
    g->addWidget(edtempresa, 1, 0);
    g->addWidget(botao([this] { pesquisarEmpresa(); }), 1, 1);
    g->addWidget(edtnome_empresa, 1, 2, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Série Nota"), this), 2, 0);
    g->addWidget(new QLabel(QStringLiteral("Nº Nota"), this), 2, 2);
    g->addWidget(edtserie, 3, 0);
    g->addWidget(edtnumero, 3, 2);
    g->addWidget(botao([this] { pesquisarNota(); }), 3, 3);
    g->addWidget(lbnome_cliente_nota, 3, 4);
    g->addWidget(new QLabel(QStringLiteral("Cliente"), this), 4, 0);
    g->addWidget(new QLabel(QStringLiteral("Razão Social / Nome do Cliente"), this), 4, 2, 1, 3);
    g->addWidget(edtcliente, 5, 0);
    g->addWidget(botao([this] { pesquisarCliente(); }), 5, 1);
    g->addWidget(edtnome_cliente, 5, 2, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Natureza"), this), 6, 0);
    g->addWidget(new QLabel(QStringLiteral("Descrição da Natureza de Operação"), this), 6, 2, 1, 3);
    g->addWidget(edtnatureza, 7, 0);
    g->addWidget(botao([this] { pesquisarNatureza(); }), 7, 1);
    g->addWidget(edtdescricao_natureza, 7, 2, 1, 3);
    g->setColumnStretch(4, 1);
    raiz->addLayout(g);

    static constexpr int larguras[kDvColunas] = {70, 330, 80, 90, 90, 100};
    dbproduto = CriarGradePicker(this,
                                 {QStringLiteral("Código"), QStringLiteral("Descrição do Material"),
                                  QStringLiteral("Natureza"), QStringLiteral("Quantidade"), QStringLiteral("Valor"),
                                  QStringLiteral("Total")},
                                 larguras, QAbstractItemView::AllEditTriggers, "dbproduto");
    raiz->addWidget(dbproduto, 1);

    auto* baixo = new QHBoxLayout;
    baixo->addStretch();
    btnImportar = new QPushButton(QStringLiteral("Importar"), this);
    btnLimpar = new QPushButton(QStringLiteral("Limpar"), this);
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    for (auto* b : {btnImportar, btnLimpar, btnSair})
        baixo->addWidget(b);
    raiz->addLayout(baixo);

    // editingFinished comes with Enter as well as on leaving the field, so the exit methods may
    // run more than once for one typed value and have to cope with that.
    connect(edtempresa, &QLineEdit::editingFinished, this, [this] { EmpresaExit(); });
    connect(edtserie, &QLineEdit::editingFinished, this, [this] { NotaExit(); });
    connect(edtnumero, &QLineEdit::editingFinished, this, [this] { NotaExit(); });
    connect(edtcliente, &QLineEdit::editingFinished, this, [this] { ClienteExit(); });
    connect(edtnatureza, &QLineEdit::editingFinished, this, [this] { NaturezaExit(); });
    connect(btnImportar, &QPushButton::clicked, this, [this] { btnImportarClick(); });
    connect(btnLimpar, &QPushButton::clicked, this, [this] { btnLimparClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    // A nature typed into a row is taken only when it exists and suits the customer.
    connect(dbproduto, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* celula) {
        // While mostrarItens fills the grid each changed cell arrives here too; mostrando_ keeps
        // those from being checked and from starting another redraw. The row test makes sure there
        // is an item behind the cell before origem_ is indexed.
        if (mostrando_ || celula->column() != kDvNatureza || celula->row() >= origem_.itens.size())
            return;
        const QString codigo = celula->text().trimmed().toUpper();
        auto trd = transacaoDevolucao();
        db::Transaction& tr = *trd;
        db::Query q(tr, QStringLiteral("SELECT CADASTRO FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND CADASTRO = :C"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setString(QStringLiteral("C"), codigo);
        q.open();
        if (!q.isEmpty()) {
            // The answer is a message: empty when the nature suits the customer on the screen,
            // otherwise the reason to show.
            const QString recusa = RecusaNaturezaDevolucao(codigo, true, clienteDaTela(), ParsisEmpresaAtual().ESTADO());
            if (recusa.isEmpty())
                origem_.itens[celula->row()].insert(QStringLiteral("NATUREZA_OPERACAO"), codigo);
            else
                MensagemAtencao(recusa);
        } else if (!codigo.isEmpty()) {
            // Not on file: told, the row keeps its nature.
            MensagemAtencao(MensagemCodigoInexistente(QStringLiteral("Natureza"), codigo));
        }
        // Redrawn in every case. An accepted code comes back in upper case, while a refused,
        // unknown or erased one gives way to the nature still held in origem_.
        mostrarItens();
    });

    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { pesquisarEmpresa(); }, false, edtempresa});
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { pesquisarNota(); }, false, edtnumero});
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { pesquisarCliente(); }, false, edtcliente});
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { pesquisarNatureza(); }, false, edtnatureza});
    // Zeroed so that the customer form does not take up a customer left there by another screen.
    keys().addAction({Qt::Key_F3, Qt::NoModifier, [this] {
                          ClienteAtual = 0;
                          abrirModal(QStringLiteral("Tfrmcad_cliente"));
                      }, false, edtcliente});
    keys().addAction({Qt::Key_F3, Qt::NoModifier, [this] { abrirModal(QStringLiteral("Tfrmcad_natureza_operacao")); },
                      false, edtnatureza});
    keys().addAction({Qt::Key_F3, Qt::NoModifier,
                      [this] { abrirModal(QStringLiteral("Tfrmmov_pedido_venda_madereira")); }, false, edtnumero});
    // An empty action bound to Ctrl+Delete on the item grid, so the keys do nothing there.
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, dbproduto});
    keys().setEnterAsTab(true);
    keys().setArrowsMoveFocus(true);
    keys().setEscapeCloses(true);
    resize(830, 520);
}

void Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao::screenShown()
{
    btnLimparClick();
    // Comes after the clearing, which would wipe the number. A document number above 0 is offered
    // only while the internal control screen is open, and only as text: the invoice itself is read
    // by NotaExit.
    if (FormularioAberto(QStringLiteral("Tfrmmov_controle_interno")) && NumeroDocumento > 0)
        edtnumero->setText(QString::number(NumeroDocumento));
}

// The opened form may put its own title in TituloTelaAtiva, so this window's title is restored
// once it returns.
void Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao::abrirModal(const QString& classe)
{
    AbrirFormulario(classe, nullptr, true);
    TituloTelaAtiva = windowTitle();
}

void Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao::btnLimparClick()
{
    for (QLineEdit* e : {edtempresa, edtnome_empresa, edtnumero, edtcliente, edtnome_cliente, edtnatureza,
                         edtdescricao_natureza})
        e->clear();
    lbnome_cliente_nota->clear();
    // The series is not left blank like the other fields but goes back to the default of the
    // working company, so usually only the number has to be typed.
    edtserie->setText(QString::number(ParsisEmpresaAtual().NOTA_SERIE()));
    // An empty source has no items, so the redraw that follows removes the rows.
    origem_ = {};
    mostrarItens();
    edtempresa->setFocus();
}

int Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao::empresaDigitada() const
{
    return inteiroDigitado(edtempresa);
}

// Accepts a company that exists and whose invoices the user may open, then shows its code and
// name. The two refusals differ: an unknown code stays in the field to be corrected, while a
// company without permission is cleared together with its name. The result tells EmpresaExit
// whether the company was taken.
bool Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao::aceitarEmpresa(int empresa)
{
    auto trd = transacaoDevolucao();
    db::Transaction& tr = *trd;
    db::Query q(tr, QStringLiteral("SELECT INSTITUICAO FROM PARSIS WHERE EMPRESA = :E"));
    q.setInt(QStringLiteral("E"), empresa);
    q.open();
    if (q.isEmpty()) {
        // A company not on file is refused where it was typed, the typing kept.
        CodigoDigitadoNoCampo(edtempresa, edtnome_empresa, QStringLiteral("Empresa"), std::nullopt, false);
        return false;
    }
    // The code is on file now, so an earlier refusal noted for this field no longer holds.
    EsquecerCodigoRecusado(edtempresa);
    // Only a company whose invoices the user may open.
    if (!PrivilegioTelaEmpresa(tr, empresa, kFormularioNotaDevolucao)) {
        MensagemAtencao(QStringLiteral("Usuário sem Permissão de Acesso às Notas Fiscais da Empresa ") +
                        QString::number(empresa) + QStringLiteral(". Verifique..."));
        edtempresa->clear();
        edtnome_empresa->clear();
        return false;
    }
    // Written back from the number, so that a typed 007 is shown as 7.
    edtempresa->setText(QString::number(empresa));
    edtnome_empresa->setText(q.field(0).asString());
    return true;
}

void Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao::EmpresaExit()
{
    // Nothing typed and no name shown means there is nothing to check. If the code was erased but
    // its name is still there, the method goes on and the empty field is checked as company 0.
    if (edtempresa->text().trimmed().isEmpty() && edtnome_empresa->text().isEmpty())
        return;
    if (aceitarEmpresa(empresaDigitada()) || origem_.itens.isEmpty())
        return;
    // Another company's invoice is no longer the one shown.
    mostrarNota({});
}

// The globals act as the arguments of the lookup. CodigoSelecionado is zeroed first, so a value
// above 0 afterwards means a company was chosen. FormularioPermitidoEmpresa and the index name are
// cleared at the end so they do not affect a lookup opened from another screen.
void Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao::pesquisarEmpresa()
{
    IndicePesquisaNome = QStringLiteral("IDXINSTITUICAO_EMPRESA");
    ModoPesquisa = QStringLiteral("n");
    TextoPesquisa = edtnome_empresa->text();
    CodigoSelecionado = 0;
    FormularioPermitidoEmpresa = kFormularioNotaDevolucao;
    AbrirFormulario(QStringLiteral("Tfrmcons_empresa"), nullptr, true);
    FormularioPermitidoEmpresa.clear();
    TituloTelaAtiva = windowTitle();
    IndicePesquisaNome.clear();
    // A chosen company goes through the same permission check as a typed one.
    if (CodigoSelecionado > 0)
        aceitarEmpresa(CodigoSelecionado);
    edtempresa->selectAll();
}

// Makes the given invoice the current one and redraws the rows. An empty value, as in
// mostrarNota({}), clears the number, the customer label and the grid but does not touch the
// series; callers that want it blank clear it themselves.
void Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao::mostrarNota(const NotaOrigemDevolucao& nota)
{
    origem_ = nota;
    if (!nota.achada) {
        edtnumero->clear();
        lbnome_cliente_nota->clear();
    } else {
        // Series and number are rewritten from the invoice that was read, so a typed 00123 becomes
        // 123.
        edtserie->setText(QString::number(nota.serie));
        edtnumero->setText(QString::number(nota.numero));
        lbnome_cliente_nota->setText(nota.nomeCliente);
    }
    mostrarItens();
}

void Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao::NotaExit()
{
    if (edtserie->text().trimmed().isEmpty() || edtnumero->text().trimmed().isEmpty())
        return;
    if (origem_.achada && origem_.serie == inteiroDigitado(edtserie) && origem_.numero == inteiroDigitado(edtnumero))
        return;
    auto trd = transacaoDevolucao();
    db::Transaction& tr = *trd;
    NotaOrigemDevolucao nota =
        LerNotaOrigemDevolucao(tr, empresaDigitada(), inteiroDigitado(edtserie), inteiroDigitado(edtnumero));
    // An invoice in another status is told and then replaced by an empty one, so it follows the
    // same path as a number that was not found.
    if (nota.achada && nota.status != kStatusImportavelDevolucao) {
        MensagemAtencao(MensagemStatusDevolucao(nota.status));
        nota = {};
    }
    // The series is cleared here and the number in mostrarNota. With both blank the next exit
    // stops at the first test, so the failed search is not repeated.
    if (!nota.achada)
        edtserie->clear();
    mostrarNota(nota);
}

void Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao::pesquisarNota()
{
    // The lookup lists the authorised invoices of the typed company, without
    // switching the company the program works in.
    IndicePesquisaNome = QStringLiteral("IDXEMISSAO_NOTA_FISCAL");
    ModoPesquisa = QStringLiteral("s");
    TextoPesquisa.clear();
    CodigoSelecionado = 0;
    // These two narrow this one opening and are reset below even when the window was not opened.
    // Without a typed company the value is 0, the lookup is skipped and CodigoSelecionado, still
    // 0, ends the method.
    EmpresaPesquisaNota = empresaDigitada();
    StatusPesquisaNota = kStatusImportavelDevolucao;
    if (EmpresaPesquisaNota > 0)
        AbrirFormulario(QStringLiteral("Tfrmcons_nota_fiscal_venda"), nullptr, true);
    EmpresaPesquisaNota = 0;
    StatusPesquisaNota.clear();
    TituloTelaAtiva = windowTitle();
    if (CodigoSelecionado <= 0)
        return;
    auto trd = transacaoDevolucao();
    db::Transaction& tr = *trd;
    // The choice comes back in two globals: the number in CodigoSelecionado and the series in
    // SerieDocumento. The company is still that of the field. The status was already given to the
    // lookup as a filter.
    NotaOrigemDevolucao nota = LerNotaOrigemDevolucao(tr, empresaDigitada(), SerieDocumento.toInt(), CodigoSelecionado);
    if (!nota.achada)
        edtserie->clear();
    mostrarNota(nota);
}

// Reads the customer again from the typed code at each call, so the nature rule works with what is
// on the screen now. With an empty or unknown code the value is returned without the name and
// states.
ClienteNaturezaDevolucao Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao::clienteDaTela()
{
    ClienteNaturezaDevolucao c;
    auto trd = transacaoDevolucao();
    db::Transaction& tr = *trd;
    db::Query q(tr, QStringLiteral("SELECT NOME, ESTADO, ESTADO_ENTREGA FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), inteiroDigitado(edtcliente));
    q.open();
    if (!q.isEmpty()) {
        c.existe = true;
        c.nome = q.field(0).asString();
        c.estado = q.field(1).asString();
        c.estadoEntrega = q.field(2).asString();
    }
    return c;
}

// Takes a customer, typed or looked up, and fills its fields. Only INATIVO equal to 1 goes
// through: 2 is told as inactive, and other values, including the empty text of a customer not on
// file, just clear the fields. After that come the offer to complete the register, the block
// notice and the history window, in this order.
void Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao::aceitarCliente(int codigo, bool perguntarCadastro)
{
    // A lambda because the row is read twice, before and after the register is opened. Each call
    // has its own transaction and returns plain values, so none is left open while a modal window
    // is up.
    const auto ler = [codigo] {
        auto trd = transacaoDevolucao();
        db::Query q(*trd, QStringLiteral("SELECT NOME, INATIVO, NATUREZA, TRANSPORTADORA, MODALIDADE_FRETE, "
                                         "INSTRUCAO_COBRANCA, BAIRRO, BLOQUEAR_VENDA, MOTIVO_BLOQUEAR_VENDA FROM CLIENTE "
                                         "WHERE EMPRESA = :E AND CADASTRO = :C"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("C"), codigo);
        q.open();
        QVariantMap c;
        if (!q.isEmpty())
            for (const QString& coluna : q.fieldNames())
                c.insert(coluna, q.field(coluna).value());
        return c;
    };
    QVariantMap c = ler();
    // Both helpers read c by reference, so after c = ler() they answer from the new row.
    const auto texto = [&c](const char* coluna) { return c.value(QString::fromLatin1(coluna)).toString(); };
    const auto vazio = [&texto](const char* coluna) { return texto(coluna).trimmed().isEmpty(); };
    const QString inativo = texto("INATIVO");
    if (inativo == QLatin1String("2"))
        MensagemAtencao(QStringLiteral("O Cliente ") + texto("NOME") + QStringLiteral("\nEstá configurado como Inativo. Verifique..."));
    if (inativo != QLatin1String("1")) {
        edtcliente->clear();
        edtnome_cliente->clear();
        return;
    }
    // The register counts as incomplete when all four commercial fields are blank, or when the
    // district is. A customer with a carrier but no nature passes; one with everything except
    // BAIRRO is asked about. Answering no carries on with the register as it is.
    if (perguntarCadastro &&
        ((vazio("NATUREZA") && vazio("TRANSPORTADORA") && vazio("MODALIDADE_FRETE") && vazio("INSTRUCAO_COBRANCA")) ||
         vazio("BAIRRO")) &&
        Confirmar(QStringLiteral("O Cliente informado está com o cadastro incompleto. Deseja alterar o cadastro do "
                                 "mesmo ?"))) {
        ClienteAtual = codigo;
        abrirModal(QStringLiteral("Tfrmcad_cliente"));
        ClienteAtual = 0;
        // The name shown below must be the one just saved. An empty map means the customer is no
        // longer on file, and the fields are cleared.
        c = ler();
        if (c.isEmpty()) {
            edtcliente->clear();
            edtnome_cliente->clear();
            return;
        }
    }
    edtcliente->setText(QString::number(codigo));
    edtnome_cliente->setText(texto("NOME"));
    // A block is only told: the customer stays on the screen with its reason shown.
    if (texto("BLOQUEAR_VENDA") == QLatin1String("2"))
        MensagemAtencao(QStringLiteral("Cliente Bloqueado. Motivo: \n\n") + texto("MOTIVO_BLOQUEAR_VENDA"));
    // ClienteAtual carries the customer to the history window and returns to 0, so that a form
    // opened later does not pick it up.
    if (ParametroAtivo(QStringLiteral("CONSULTAR_HISTORICO_CLIENTE"))) {
        ClienteAtual = codigo;
        abrirModal(QStringLiteral("Tfrmcons_historico_cliente"));
        ClienteAtual = 0;
    }
}

void Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao::ClienteExit()
{
    // An erased code takes its name with it; nothing is read from the database for it.
    if (edtcliente->text().trimmed().isEmpty()) {
        edtnome_cliente->clear();
        return;
    }
    aceitarCliente(inteiroDigitado(edtcliente), true);
}

void Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao::pesquisarCliente()
{
    IndicePesquisaNome = QStringLiteral("IDXNOME_CLIENTE");
    IndicePesquisaAlternativo = QStringLiteral("IDXFANTASIA_CLIENTE");
    ModoPesquisa = QStringLiteral("n");
    TextoPesquisa = edtnome_cliente->text();
    CodigoSelecionado = 0;
    // Cleared before opening so that no filter of another screen narrows the list, and again
    // afterwards so that this one leaves none behind.
    FiltroPesquisa.limpar();
    AbrirFormulario(QStringLiteral("Tfrmcons_cliente"), nullptr, true);
    FiltroPesquisa.limpar();
    TituloTelaAtiva = windowTitle();
    IndicePesquisaNome.clear();
    IndicePesquisaAlternativo.clear();
    if (CodigoSelecionado > 0)
        aceitarCliente(CodigoSelecionado, true);
    edtcliente->selectAll();
}

// Takes a nature that is on file in the working company and suits the customer on the screen, then
// offers to spread it over the items. The code is compared and stored in upper case.
// perguntarItens set to false leaves the items untouched.
bool Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao::aceitarNatureza(const QString& codigo, bool perguntarItens)
{
    auto trd = transacaoDevolucao();
    db::Transaction& tr = *trd;
    db::Query q(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setString(QStringLiteral("C"), codigo.toUpper());
    q.open();
    // The rule is asked only about a nature that exists. For a missing one recusa stays empty, so
    // the tests below need q.isEmpty() to tell "unknown" from "suitable".
    const QString recusa =
        q.isEmpty() ? QString() : RecusaNaturezaDevolucao(codigo.toUpper(), true, clienteDaTela(), ParsisEmpresaAtual().ESTADO());
    // A nature typed that is not on file is refused where it was typed, the typing kept.
    if (q.isEmpty() && codigo.toUpper() == edtnatureza->text().trimmed().toUpper()) {
        CodigoDigitadoNoCampo(edtnatureza, edtdescricao_natureza, QStringLiteral("Natureza"), std::nullopt);
        return false;
    }
    // A missing code gets here only when it differs from the text in the field; it then clears the
    // fields without a message. A nature that exists but does not suit the customer is told first.
    if (q.isEmpty() || !recusa.isEmpty()) {
        if (!recusa.isEmpty())
            MensagemAtencao(recusa);
        edtnatureza->clear();
        edtdescricao_natureza->clear();
        return false;
    }
    EsquecerCodigoRecusado(edtnatureza);
    edtnatureza->setText(codigo.toUpper());
    edtdescricao_natureza->setText(q.field(1).asString());
    // A yes overwrites the nature of every row, including those changed one by one. The rows are
    // not checked again, since they receive the code just accepted. The test for items also
    // guarantees that row 0 exists when the cursor is placed on it.
    if (perguntarItens && !origem_.itens.isEmpty() &&
        Confirmar(QStringLiteral("Utilizar a Natureza de Operação Informada nos Itens?"))) {
        for (QVariantMap& item : origem_.itens)
            item.insert(QStringLiteral("NATUREZA_OPERACAO"), codigo.toUpper());
        mostrarItens();
        dbproduto->setFocus();
        dbproduto->setCurrentCell(0, kDvNatureza);
    }
    return true;
}

void Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao::NaturezaExit()
{
    if (edtnatureza->text().trimmed().isEmpty()) {
        edtdescricao_natureza->clear();
        return;
    }
    aceitarNatureza(edtnatureza->text().trimmed(), true);
}

void Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao::pesquisarNatureza()
{
    IndicePesquisaNome = QStringLiteral("IDXDESCRICAO_NATUREZA");
    ModoPesquisa = QStringLiteral("n");
    TextoPesquisa = edtdescricao_natureza->text();
    CodigoSelecionado = 0;
    AbrirFormulario(QStringLiteral("Tfrmcons_natureza_operacao"), nullptr, true);
    TituloTelaAtiva = windowTitle();
    IndicePesquisaNome.clear();
    // A nature code is text, so this lookup returns it in TextoPesquisa and not in
    // CodigoSelecionado. TextoPesquisa went in holding the description; a text of more than 10
    // characters is not taken for a code.
    const QString codigo = TextoPesquisa.trimmed();
    if (!codigo.isEmpty() && codigo.size() <= 10)
        aceitarNatureza(codigo, true);
    edtnatureza->selectAll();
}

// Draws the rows anew from origem_, so a change made only in a cell is lost unless it was stored
// there first.
void Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao::mostrarItens()
{
    mostrando_ = true;
    dbproduto->setRowCount(origem_.itens.size());
    for (int linha = 0; linha < origem_.itens.size(); ++linha) {
        const QVariantMap& item = origem_.itens[linha];
        for (int c = 0; c < kDvColunas; ++c) {
            const QVariant v = item.value(QString::fromLatin1(kCamposDevolucao[c]));
            // Cells already present are reused and only missing ones are created; setItem hands a
            // new cell over to the table, which deletes it when the row goes.
            auto* celula = dbproduto->item(linha, c);
            if (!celula)
                dbproduto->setItem(linha, c, celula = new QTableWidgetItem);
            celula->setText(c >= kDvQuantidade ? os::formatNumber(v.toDouble(), 2) : v.toString());
            if (c >= kDvQuantidade)
                celula->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Leaves the nature as the only column open to typing, although the grid itself was
            // created with all edit triggers.
            if (c != kDvNatureza)
                celula->setFlags(celula->flags() & ~Qt::ItemIsEditable);
        }
    }
    mostrando_ = false;
}

void Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao::btnImportarClick()
{
    // A code refused earlier and kept in its field stops the import before the other checks.
    if (!SemCodigoRecusado(*this))
        return;
    // A code without a name beside it was not accepted, so it is passed on as missing: 99 with an
    // empty name is treated like a blank field. The nature below follows the same rule with its
    // description.
    if (CampoTextoObrigatorio(edtnome_cliente->text().isEmpty() ? QString() : edtcliente->text(),
                              QStringLiteral("Cliente da Nota Fiscal"))) {
        edtcliente->setFocus();
        return;
    }
    if (CampoTextoObrigatorio(edtdescricao_natureza->text().isEmpty() ? QString() : edtnatureza->text(),
                              QStringLiteral("Natureza de Operação da Nota Fiscal"))) {
        edtnatureza->setFocus();
        return;
    }
    // Without a source invoice nothing is handed over and the window just closes.
    if (origem_.achada) {
        // A missing product is told while the choice is still on the screen.
        auto trd = transacaoDevolucao();
        // Only the refusal text of this check is used; what is handed over are the items of the
        // screen, with the natures chosen there. A refusal returns before close(), so those
        // choices are kept.
        if (const QString ausente = ProdutosDaDevolucao(*trd, empresaDigitada(), EmpresaAtual, origem_.itens).recusa;
            !ausente.isEmpty()) {
            MensagemAtencao(ausente);
            dbproduto->setFocus();
            return;
        }
        importacao::DevolucaoEscolhida d;
        d.empresaOrigem = empresaDigitada();
        d.serie = origem_.serie;
        d.numero = origem_.numero;
        d.cliente = inteiroDigitado(edtcliente);
        d.natureza = edtnatureza->text().trimmed();
        d.itens = origem_.itens;
        importacao::EntregarDevolucao(d);
    }
    close();
}
