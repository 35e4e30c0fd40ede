/*
 * Issues a freight receipt for one electronic invoice. An invoice number, typed or picked from a
 * search, goes through lerNota, which fills the client's name on screen and keeps the tax id
 * aside; the driver and the amount are typed by hand. Printing copies the screen into a one-record
 * memory table, asks for a destination and hands the table to the report with a header holding the
 * amount in words, the city and the date. The screen reads the database but writes nothing to it,
 * and the memory table is emptied after each print.
 */
#include "invoice_flow/umov_recibo_nfe.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "invoice_flow/expedicao_nota.h"
#include "invoice_flow/recibo_frete_nfe.h"
#include "invoice_flow/selecao_notas_expedicao.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/report/preview.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/ui/data_controls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Letters typed come out in capitals.
void maiusculasReciboFrete(QLineEdit* campo)
{
    // textEdited fires for the user's edits but not for setText, so the replacement below does not
    // call this handler again. For the same reason a client name filled in by lerNota keeps the
    // case it has in the database.
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString& texto) {
        const QString maiusculo = texto.toUpper();
        if (maiusculo == texto)
            return;
        // setText moves the cursor to the end, so the position is saved and put back; otherwise a
        // letter typed mid-word would send the next one to the end of the text.
        const int cursor = campo->cursorPosition();
        campo->setText(maiusculo);
        campo->setCursorPosition(cursor);
    });
}

} // namespace

Tfrmmov_recibo_nfe::Tfrmmov_recibo_nfe(QWidget* parent) : ui::Screen(QStringLiteral("frmmov_recibo_nfe"), parent)
{
    setWindowTitle(QStringLiteral("Emissão do Recibo ( NFe ) ..."));
    TituloTelaAtiva = windowTitle();
    // Printing asks for its destination through this member, so another chooser can be assigned
    // without touching btnImprimirClick.
    escolherDestino = [this] { return PerguntarDestinoRelatorio(false, false, this); };

    // btnImprimirClick appends its values by position, so the order of these fields must match the
    // list there. The widths of 70 and 50 equal the limits of the two name fields on screen;
    // change them together.
    tbtemp = std::make_unique<db::MemoryTable>();
    tbtemp->addField(QStringLiteral("nome_cliente"), db::FieldType::VarChar, 70);
    tbtemp->addField(QStringLiteral("cnpj_cpf_cliente"), db::FieldType::VarChar, 18);
    tbtemp->addField(QStringLiteral("numero_nota"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("nome_motorista"), db::FieldType::VarChar, 50);
    tbtemp->addField(QStringLiteral("valor_frete"), db::FieldType::Double);
    tbtemp->open();

    auto* raiz = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    const auto campo = [this](const char* nome, int tamanho) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaxLength(tamanho);
        return e;
    };
    // Nine digits at most, so the largest entry, 999999999, still fits the int it is converted to.
    edtnumero_nota = campo("edtnumero_nota", 9);
    edtnumero_nota->setAlignment(Qt::AlignRight);
    edtnumero_nota->setMaximumWidth(100);
    btnnota = new QToolButton(this);
    btnnota->setObjectName(QStringLiteral("btnnota"));
    btnnota->setText(QStringLiteral("..."));
    // Without focus of its own, a click on the button does not take the focus from the number
    // field, which would first run edtnumero_notaExit on a half-typed number.
    btnnota->setFocusPolicy(Qt::NoFocus);
    edtnome_cliente_nota_fiscal = campo("edtnome_cliente_nota_fiscal", 70);
    edtnome_motorista = campo("edtnome_motorista", 50);
    edtvalor = campo("edtvalor", 20);
    edtvalor->setAlignment(Qt::AlignRight);
    edtvalor->setMaximumWidth(140);
    ui::takesTypedNumber(edtvalor, QStringLiteral("Valor"));
    maiusculasReciboFrete(edtnome_cliente_nota_fiscal);
    maiusculasReciboFrete(edtnome_motorista);
    g->addWidget(new QLabel(QStringLiteral("Nº Nota"), this), 0, 0);
    auto* numero = new QHBoxLayout;
    numero->addWidget(edtnumero_nota);
    numero->addWidget(btnnota);
    numero->addStretch();
    g->addLayout(numero, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Razão Social / Nome do Cliente da Nota Fiscal Eletrônica"), this), 2, 0);
    g->addWidget(edtnome_cliente_nota_fiscal, 3, 0);
    g->addWidget(new QLabel(QStringLiteral("Nome do Motorista"), this), 4, 0);
    g->addWidget(edtnome_motorista, 5, 0);
    g->addWidget(new QLabel(QStringLiteral("Valor"), this), 6, 0);
    g->addWidget(edtvalor, 7, 0);
    raiz->addLayout(g);
    raiz->addStretch();
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnLimpar->setObjectName(QStringLiteral("btnLimpar"));
    btnSair->setObjectName(QStringLiteral("btnSair"));
    for (auto* b : {btnImprimir, btnLimpar, btnSair})
        botoes->addWidget(b);
    raiz->addLayout(botoes);

    connect(btnnota, &QToolButton::clicked, this, [this] { PesquisarNota(); });
    connect(edtnumero_nota, &QLineEdit::editingFinished, this, [this] { edtnumero_notaExit(); });
    // Leaving the field rewrites it with the rounded amount, so the user sees the figure that will
    // be printed.
    connect(edtvalor, &QLineEdit::editingFinished, this,
            [this] { edtvalor->setText(os::formatNumber(Valor(), 2)); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnLimpar, &QPushButton::clicked, this, [this] { btnLimparClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { PesquisarNota(); }, false, edtnumero_nota});
    keys().addAction({Qt::Key_F5, Qt::NoModifier, [this] { btnLimparClick(); }});
    // The title is set again after the call because an opened screen may put its own there, as
    // this one does when built.
    keys().addAction({Qt::Key_F2, Qt::NoModifier, [this] {
                          AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
                          TituloTelaAtiva = windowTitle();
                      }});
    // Enter leaves the current field, which also sets off the editingFinished work: the invoice
    // lookup on the number, the formatting on the amount.
    keys().setEnterAsTab(true);
    keys().setArrowsMoveFocus(true);
    keys().setEscapeCloses(true);
    resize(560, 300);
}

Tfrmmov_recibo_nfe::~Tfrmmov_recibo_nfe() = default;

void Tfrmmov_recibo_nfe::screenShown()
{
    btnLimparClick();
}

// Rounds to cents with halves away from zero: 0.125 gives 0.13. The field's formatting, the table
// record and the amount in words take their figure from here, so they agree.
double Tfrmmov_recibo_nfe::Valor() const
{
    return os::roundHalfAway(ui::typedNumber(edtvalor), 2);
}

void Tfrmmov_recibo_nfe::btnLimparClick()
{
    tbtemp->emptyTable();
    for (QLineEdit* e : {edtnumero_nota, edtnome_cliente_nota_fiscal, edtnome_motorista, edtvalor})
        e->clear();
    // A receipt printed after clearing never carries the previous invoice's tax id.
    cnpjCpf_.clear();
    edtnumero_nota->setFocus();
}

// Finds the invoice by current company, series and number. The tax id has no field on screen, so
// it waits in cnpjCpf_ until printing. The result tells the caller whether a row was found.
bool Tfrmmov_recibo_nfe::lerNota(int serie, int numero)
{
    db::Transaction tr(dm->Interbase, db::readCommitted());
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT NUMERO, NOME_CLIENTE, CNPJ_CPF_CLIENTE FROM NOTA "
                                   "WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE AND NUMERO = :NUMERO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("SERIE"), serie);
    q.setInt(QStringLiteral("NUMERO"), numero);
    q.open();
    if (q.isEmpty())
        return false;
    edtnumero_nota->setText(QString::number(q.field(QStringLiteral("NUMERO")).asInt()));
    edtnome_cliente_nota_fiscal->setText(q.field(QStringLiteral("NOME_CLIENTE")).asString());
    cnpjCpf_ = q.field(QStringLiteral("CNPJ_CPF_CLIENTE")).asString();
    return true;
}

void Tfrmmov_recibo_nfe::edtnumero_notaExit()
{
    // The leading zero turns an empty field into "0", while "123" becomes "0123" and still reads
    // as 123, since toInt works in base 10. Text that is not a number also gives 0, and no lookup
    // is made.
    const int numero = (QStringLiteral("0") + edtnumero_nota->text().trimmed()).toInt();
    if (numero > 0)
        lerNota(ParsisEmpresaAtual().NOTA_SERIE(), numero);
}

// The series comes from SerieDocumento here, whereas a typed number is looked up in the company's
// NOTA_SERIE. Zero means nothing was chosen and leaves the screen as it was; a chosen number that
// cannot be read clears it.
void Tfrmmov_recibo_nfe::PesquisarNota()
{
    TituloTelaAtiva = windowTitle();
    const int escolhido = EscolherNotaExpedicao(windowTitle());
    if (escolhido == 0)
        return;
    if (!lerNota(SerieTrabalhoExpedicao(SerieDocumento), escolhido))
        btnLimparClick();
}

void Tfrmmov_recibo_nfe::btnImprimirClick()
{
    TituloTelaAtiva = windowTitle();
    const int numero = (QStringLiteral("0") + edtnumero_nota->text().trimmed()).toInt();
    // Emptied before the append so that the report gets exactly one record.
    tbtemp->emptyTable();
    // Values follow the field order set in the constructor. An empty number is stored as null
    // rather than 0, so a receipt can be made without an invoice number.
    tbtemp->appendRecord({edtnome_cliente_nota_fiscal->text(), cnpjCpf_,
                          edtnumero_nota->text().trimmed().isEmpty() ? QVariant() : QVariant(numero),
                          edtnome_motorista->text(), Valor()});
    const int destino = escolherDestino();
    TituloTelaAtiva = windowTitle();
    // Destinations 1 to 3 produce output; another value skips the report and goes straight to
    // emptying the table.
    if (destino >= 1 && destino <= 3) {
        CabecalhoReciboFrete cabecalho{LinhasExtensoRecibo(EscreverValorExtenso(Valor())),
                                       ParsisEmpresaAtual().texto(parsis::Coluna::CIDADE), HojeEstacao()};
        RelatorioReciboFrete recibo(*tbtemp, cabecalho);
        recibo.relatorio().setPaperCode(TipoPapel);
        if (SaidaRelatorio(recibo.relatorio(), destino, this))
            report::closeAllPreviews();
    }
    // Comes after the output because the report is built on this table; it also runs when no
    // destination was chosen.
    tbtemp->emptyTable();
}
