/*
 * Prints the bills or bank slips of one document, an internal control or an invoice; a
 * VarianteExpedicao supplies everything that differs between the two. The user gives a number,
 * lerDocumento checks that it exists, and the filter loads its titles into titulos_, from which
 * the grid is drawn. Slip numbers typed in the grid are stored row by row through gravarLinha,
 * when the cursor leaves the row or just before printing. Printing passes the document through
 * global variables, which must be set before the print form is called. The flag carregando_ keeps
 * the program's own cell and cursor changes from being taken as the user's.
 */
#include "receivables/umov_expedicao_emissao_duplicata_boleto.h"
#include "platform/ui/screen.h"

#include "receivables/campos_receber.h"
#include "receivables/regras_receber.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "printing/uimprimir_dos_cliente.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/db/transaction.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Grid column positions: the captions and widths in the constructor and the texts in
// mostrarTitulos follow this order, and EColunas, last, is their count. A column added here must
// be added in those lists as well.
enum ColunaExpedicao { ENumero, EParcela, EEmissao, EDias, EVencimento, EValor, ENome, EBoleto, EColunas };

// Every transaction of this window takes its parameters from here, so that reads and writes run
// under the same settings.
QStringList parametrosTransacaoExpedicao()
{
    return db::readCommittedNoWait();
}

} // namespace

// The values are matched to the struct's fields by position, so their order must follow its
// declaration, and both factories must change together. They give the form name, the title, the
// number's caption, the document kind, its code, the search form, the search index and the message
// for an unknown number.
VarianteExpedicao VarianteExpedicao::controleInterno()
{
    return {QStringLiteral("Tfrmmov_expedicao_emissao_duplicata_boleto_controle_interno"),
            QStringLiteral("Emissão das Duplicatas / Boletos Bancários dos Controles Internos..."),
            QStringLiteral("Número"),
            DocumentoExpedicao::ControleInterno,
            QStringLiteral("CI"),
            QStringLiteral("Tfrmcons_controle_interno"),
            QStringLiteral("IDXEMISSAO_CONTROLE_INTERNO"),
            QStringLiteral("Número do Controle Interno não Informado ou Inexistente. Verifique...")};
}

// For this kind the series matters: serieAtual takes it from SerieDocumento, whereas internal
// controls use a fixed 1.
VarianteExpedicao VarianteExpedicao::notaFiscal()
{
    return {QStringLiteral("Tfrmmov_expedicao_emissao_duplicata_boleto_nota_fiscal"),
            QStringLiteral("Emissão das Duplicatas / Boletos Bancários das Notas Fiscais..."),
            QStringLiteral("Nota Fiscal"),
            DocumentoExpedicao::NotaFiscal,
            QStringLiteral("NF"),
            QStringLiteral("Tfrmcons_nota_fiscal_venda"),
            QStringLiteral("IDXEMISSAO_NOTA_FISCAL"),
            QStringLiteral("Número da Nota Fiscal não Informado ou Inexistente. Verifique...")};
}

Tfrmmov_expedicao_emissao_duplicata_boleto::Tfrmmov_expedicao_emissao_duplicata_boleto(VarianteExpedicao variante,
                                                                                       QWidget* parent)
    : ui::Screen(NomeFormulario(variante.classe), parent), variante_(std::move(variante))
{
    // Uses variante_, not the parameter, whose contents have been moved away by now. The base
    // class could still read the parameter because bases are initialised before members.
    setObjectName(NomeFormulario(variante_.classe));
    setWindowTitle(variante_.titulo);
    TituloTelaAtiva = windowTitle();
    // Must come before the company's parameters are read for the invoice series below.
    AbrirParametrosEmpresa();
    TipoDocumento = variante_.documento;
    // The company's series is the starting value for invoices; a search may later replace it with
    // the series of the invoice picked.
    if (variante_.tipo == DocumentoExpedicao::NotaFiscal)
        SerieDocumento = QString::number(ParsisEmpresaAtual().inteiro(parsis::Coluna::NOTA_SERIE));

    auto* layout = new QVBoxLayout(this);
    auto* cabecalho = new QHBoxLayout();
    cabecalho->addWidget(new QLabel(variante_.rotuloNumero, this));
    edtnumero = new QLineEdit(this);
    edtnumero->setObjectName(QStringLiteral("edtnumero"));
    edtnumero->setAlignment(Qt::AlignRight);
    edtnumero->setMaximumWidth(110);
    edtnumero->installEventFilter(this);
    cabecalho->addWidget(edtnumero);
    btnnumero = new QToolButton(this);
    btnnumero->setObjectName(QStringLiteral("btnnumero"));
    btnnumero->setText(QStringLiteral("..."));
    btnnumero->setFocusPolicy(Qt::NoFocus);
    cabecalho->addWidget(btnnumero);
    edtnome_cliente = new QLineEdit(this);
    edtnome_cliente->setObjectName(QStringLiteral("edtnome_cliente"));
    edtnome_cliente->setReadOnly(true);
    edtnome_cliente->setFocusPolicy(Qt::NoFocus);
    cabecalho->addWidget(edtnome_cliente, 1);
    const auto filtrar = BotoesReceber(this, cabecalho, {{QStringLiteral("&Filtrar"), QStringLiteral("btnfiltrar")}});
    btnfiltrar = filtrar[0];
    layout->addLayout(cabecalho);
    // editingFinished comes on Enter as well as on leaving the field, so the customer's name is
    // refreshed in both cases.
    connect(edtnumero, &QLineEdit::editingFinished, this, [this] { edtnumeroExit(); });
    connect(btnnumero, &QToolButton::clicked, this, [this] { edtnumeroButtonClick(); });
    connect(btnfiltrar, &QPushButton::clicked, this, [this] { btnfiltrarClick(); });

    RxDBGrid1 = GradeLeituraReceber(this, this, QStringLiteral("RxDBGrid1"),
                                    {QStringLiteral("Número"), QStringLiteral("Parc."), QStringLiteral("Emissão"),
                                     QStringLiteral("Dias"), QStringLiteral("Vencimento"), QStringLiteral("Valor"),
                                     QStringLiteral("Razão Social / Nome do Cliente"), QStringLiteral("Nr. Boleto")},
                                    {70, 45, 85, 45, 85, 95, 330, 150});
    // Only "Nr. Boleto" takes typing; its cells open as the cursor reaches them.
    RxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    RxDBGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    layout->addWidget(RxDBGrid1, 1);
    // What is typed is stored in capitals; the row is posted when it is left.
    connect(RxDBGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (carregando_ || item->column() != EBoleto)
            return;
        // Capitals and the limit of 20 characters are applied in the cell itself: "ab12" turns
        // into "AB12" as soon as the edit ends.
        const QString maiusculas = item->text().toUpper().left(20);
        if (item->text() != maiusculas) {
            // Setting the text raises itemChanged again; the flag makes that second call return at
            // once.
            carregando_ = true;
            item->setText(maiusculas);
            carregando_ = false;
        }
    });
    connect(RxDBGrid1, &QTableWidget::currentCellChanged, this,
            [this](int linha, int coluna, int linhaAnterior, int) {
                // Cursor moves made while the grid is refilled are skipped. Otherwise the row
                // number of the old list would be posted against the new titulos_.
                if (carregando_)
                    return;
                // Moving between columns of the same row posts nothing. The result of gravarLinha
                // is not needed here: on a refusal it has already put the old number back and told
                // the user.
                if (linhaAnterior >= 0 && linhaAnterior != linha)
                    gravarLinha(linhaAnterior);
                // The cursor always stays on "Nr. Boleto".
                if (linha >= 0 && coluna != EBoleto)
                    QMetaObject::invokeMethod(this, [this, linha] { focarBoleto(linha); }, Qt::QueuedConnection);
            });

    auto* opcoes = new QHBoxLayout();
    auto* grupo = new QGroupBox(QStringLiteral(" Tipo do Documento  "), this);
    auto* grupoLayout = new QHBoxLayout(grupo);
    rbboletos = new QRadioButton(QStringLiteral("Boletos"), grupo);
    rbboletos->setObjectName(QStringLiteral("rbboletos"));
    rbduplicatas = new QRadioButton(QStringLiteral("Duplicatas"), grupo);
    rbduplicatas->setObjectName(QStringLiteral("rbduplicatas"));
    grupoLayout->addWidget(rbboletos);
    grupoLayout->addWidget(rbduplicatas);
    opcoes->addWidget(grupo);
    cblistar = new QCheckBox(QStringLiteral("Listar as Duplicatas já Impressas"), this);
    cblistar->setObjectName(QStringLiteral("cblistar"));
    opcoes->addWidget(cblistar);
    opcoes->addStretch(1);
    const auto botoes = BotoesReceber(this, opcoes,
                                      {{QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir")},
                                       {QStringLiteral("&Limpar"), QStringLiteral("btnlimpar")},
                                       {QStringLiteral("&Sair"), QStringLiteral("btnSair")}});
    btnimprimir = botoes[0];
    btnlimpar = botoes[1];
    btnSair = botoes[2];
    layout->addLayout(opcoes);
    connect(btnimprimir, &QPushButton::clicked, this, [this] { btnimprimirClick(); });
    connect(btnlimpar, &QPushButton::clicked, this, [this] { btnlimparClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);

    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { edtnumeroButtonClick(); }, false, edtnumero});
    // In the grid Enter goes on to "Nr. Boleto" of the next row (never past
    // the last one), and Ctrl+Delete deletes nothing.
    for (const int enter : {Qt::Key_Return, Qt::Key_Enter})
        keys().addAction({enter, Qt::NoModifier,
                          [this] {
                              // Moving to the next row posts the current one through
                              // currentCellChanged. The last row has no next, so it is posted
                              // directly: with 3 rows, Enter on row 1 moves to row 2, and Enter on
                              // row 2 stores it.
                              const int linha = RxDBGrid1->currentRow();
                              if (linha + 1 < RxDBGrid1->rowCount())
                                  RxDBGrid1->setCurrentCell(linha + 1, EBoleto);
                              else if (linha >= 0)
                                  gravarLinha(linha);
                          },
                          false, RxDBGrid1});
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, RxDBGrid1});

    // Neither call takes arguments: btnimprimirClick puts the document in the global variables
    // first. The bill print reports whether it went out, which decides the marking; the slip print
    // reports nothing. Each print form lives only for the duration of its call.
    imprimirDuplicatas = [this] { return Tfrmimprimir_dos_cliente(this).btnduplicataClick(); };
    imprimirBoletos = [this] { Tfrmimprimir_dos_cliente(this).btnboletoClick(); };
    resize(1000, 600);
}

void Tfrmmov_expedicao_emissao_duplicata_boleto::screenShown()
{
    // Bills are the default choice each time the window is shown.
    rbduplicatas->setChecked(true);
    edtnumero->setFocus();
}

int Tfrmmov_expedicao_emissao_duplicata_boleto::numeroDigitado() const
{
    // The leading zero turns an empty field into 0 and leaves a number as it is, "45" being read
    // as "045", or 45. Anything that can't be read as a number gives 0.
    return (QStringLiteral("0") + edtnumero->text().trimmed()).toInt();
}

int Tfrmmov_expedicao_emissao_duplicata_boleto::serieAtual() const
{
    // Internal controls have one fixed series, so a SerieDocumento left by another window has no
    // effect on them.
    if (variante_.tipo == DocumentoExpedicao::ControleInterno)
        return 1;
    return (QStringLiteral("0") + SerieDocumento.trimmed()).toInt();
}

// Looks the document up and shows its customer, or blanks the name when it is not found. The
// result is declared outside the block so that the transaction has ended before the screen is
// touched.
bool Tfrmmov_expedicao_emissao_duplicata_boleto::lerDocumento(int numero)
{
    DocumentoDuplicatas d;
    {
        db::Transaction tr(dm->Interbase, parametrosTransacaoExpedicao());
        d = LerDocumentoDuplicatas(tr, variante_.tipo, EmpresaAtual, numero, serieAtual());
        tr.commit();
    }
    edtnome_cliente->setText(d.encontrado ? d.nomeCliente : QString());
    return d.encontrado;
}

void Tfrmmov_expedicao_emissao_duplicata_boleto::edtnumeroExit()
{
    // An unknown number only blanks the name here; the warning is left to the filter button, so
    // the user can leave the field freely.
    lerDocumento(numeroDigitado());
}

void Tfrmmov_expedicao_emissao_duplicata_boleto::edtnumeroButtonClick()
{
    PedidoPesquisa p;
    p.modo = QStringLiteral("s");
    p.indiceNome = variante_.indice;
    const QString consulta = variante_.consulta;
    RespostaPesquisa r;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        r = Pesquisar(p, [consulta] { AbrirFormulario(consulta, nullptr, true); });
    }
    // The index name is cleared after a cancelled search too, so that it does not carry over into
    // the next one.
    IndicePesquisaNome.clear();
    if (!r.escolheu())
        return;
    // An invoice comes back with its series in SerieDocumento.
    if (lerDocumento(r.codigo)) {
        edtnumero->setText(QString::number(r.codigo));
    } else {
        edtnumero->clear();
        edtnome_cliente->clear();
    }
}

void Tfrmmov_expedicao_emissao_duplicata_boleto::btnfiltrarClick()
{
    TituloTelaAtiva = windowTitle();
    // The number is checked again at the moment of filtering, not taken from the name on display.
    // When it fails, the titles already listed stay in the grid.
    if (!lerDocumento(numeroDigitado())) {
        MensagemAtencao(variante_.mensagemInexistente);
        edtnumero->setFocus();
        return;
    }
    {
        db::Transaction tr(dm->Interbase, parametrosTransacaoExpedicao());
        // The check box widens the list to titles whose bills were already printed. It is read
        // only here, so ticking it has no effect until the next filter.
        titulos_ = ListarTitulosExpedicao(tr, EmpresaAtual, variante_.documento, numeroDigitado(), serieAtual(),
                                          cblistar->isChecked());
        tr.commit();
    }
    mostrarTitulos();
    RxDBGrid1->setFocus();
    // Comes after the grid is filled; with no titles the call is ignored, since row 0 does not
    // exist.
    focarBoleto(0);
}

// Rebuilds the grid from titulos_, which must already hold the new list. Row i of the grid is
// entry i of the list, and gravarLinha and the printing rely on that match.
void Tfrmmov_expedicao_emissao_duplicata_boleto::mostrarTitulos()
{
    carregando_ = true;
    RxDBGrid1->setRowCount(0);
    RxDBGrid1->setRowCount(titulos_.size());
    const QString data = QStringLiteral("dd/MM/yyyy");
    for (int i = 0; i < titulos_.size(); ++i) {
        const TituloExpedicao& t = titulos_[i];
        const QString textos[EColunas] = {QString::number(t.chave.numero), QString::number(t.chave.seq),
                                          t.emissao.toString(data),        QString::number(t.dias),
                                          t.vencimento.toString(data),     FormatarValorReceber(t.valor),
                                          t.nomeCliente,                   t.numeroBoleto};
        for (int c = 0; c < EColunas; ++c) {
            auto* item = new QTableWidgetItem(textos[c]);
            // Every column but the slip number is made read-only; the grid's edit triggers would
            // otherwise open these cells too.
            if (c != EBoleto)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c == ENumero || c == EParcela || c == EDias || c == EValor)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            RxDBGrid1->setItem(i, c, item);
        }
    }
    carregando_ = false;
}

void Tfrmmov_expedicao_emissao_duplicata_boleto::focarBoleto(int linha)
{
    if (linha < 0 || linha >= RxDBGrid1->rowCount())
        return;
    // With the flag on, this move does not reach the currentCellChanged handler, so it neither
    // posts a row nor queues another call to this method. The earlier value is restored in case
    // the caller had already set it.
    const bool guardado = carregando_;
    carregando_ = true;
    RxDBGrid1->setCurrentCell(linha, EBoleto);
    carregando_ = guardado;
}

// Stores the slip number of one row if it changed. It returns true also when there is nothing to
// store, and false only when the write was refused with an ErroReceber, so the caller can read
// false as a reason to stop.
bool Tfrmmov_expedicao_emissao_duplicata_boleto::gravarLinha(int linha)
{
    if (linha < 0 || linha >= titulos_.size() || !RxDBGrid1->item(linha, EBoleto))
        return true;
    TituloExpedicao& t = titulos_[linha];
    // Capitals and length are applied again because the itemChanged handler is skipped while
    // carregando_ is on, as when printing starts with an editor open. If "AB12" is stored and
    // "ab12" was typed, the two are equal and nothing is written.
    const QString digitado = RxDBGrid1->item(linha, EBoleto)->text().toUpper().left(20);
    if (digitado == t.numeroBoleto)
        return true;
    try {
        db::Transaction tr(dm->Interbase, parametrosTransacaoExpedicao());
        GravarNumeroBoleto(tr, EmpresaAtual, t, digitado);
        tr.commit();
        // The list takes the new number only after the commit, so it keeps the stored value if the
        // write fails.
        t.numeroBoleto = digitado;
        carregando_ = true;
        RxDBGrid1->item(linha, EBoleto)->setText(digitado);
        carregando_ = false;
        return true;
    } catch (const ErroReceber& e) {
        carregando_ = true;
        // The cell goes back to the number still held in the list, so grid and database agree
        // again before the message appears.
        RxDBGrid1->item(linha, EBoleto)->setText(t.numeroBoleto);
        carregando_ = false;
        MensagemAtencao(e.mensagem());
        return false;
    }
}

void Tfrmmov_expedicao_emissao_duplicata_boleto::btnimprimirClick()
{
    TituloTelaAtiva = windowTitle();
    if (titulos_.isEmpty()) {
        MensagemAtencao(QStringLiteral("Não existem Títulos a serem Impressos. Verifique..."));
        edtnumero->setFocus();
        return;
    }
    // The boleto number being typed is stored before either print.
    const int linha = std::max(RxDBGrid1->currentRow(), 0);
    const QModelIndex atual = RxDBGrid1->currentIndex();
    // The flag keeps the handler from posting the row during these two moves. The explicit
    // gravarLinha below does it instead, because its result decides whether to print.
    carregando_ = true;
    RxDBGrid1->setCurrentIndex(QModelIndex());
    RxDBGrid1->setCurrentIndex(atual);
    carregando_ = false;
    if (!gravarLinha(linha))
        return;
    const TituloExpedicao& t = titulos_[linha];
    // The print form is told what to print through these variables, taken from the key of the
    // current row's title, not from the number field, which may have been changed since the
    // filter.
    TipoDocumento = t.chave.documento;
    ClienteAtual = t.chave.cliente;
    NumeroDocumento = t.chave.numero;
    SerieDocumento = QString::number(t.chave.serie);
    if (rbduplicatas->isChecked()) {
        if (!Confirmar(QStringLiteral("Desejas Imprimir as Duplicatas ?")))
            return;
        const bool impressas = imprimirDuplicatas && imprimirDuplicatas();
        TituloTelaAtiva = windowTitle();
        // Only bills that went out are marked: a cancelled print marks nothing.
        if (impressas) {
            db::Transaction tr(dm->Interbase, parametrosTransacaoExpedicao());
            // Marks every title in the list, not just the one under the cursor.
            MarcarDuplicatasImpressas(tr, EmpresaAtual, titulos_);
            tr.commit();
            // Brings the copies in memory in line with what was just stored, without reading the
            // list again.
            for (TituloExpedicao& listado : titulos_)
                listado.impressaoDuplicata = QStringLiteral("2");
        }
    } else if (rbboletos->isChecked()) {
        if (!Confirmar(QStringLiteral("Desejas Imprimir os Boletos Bancários ?")))
            return;
        // Nothing is marked after the slips, since this call gives no result to go by.
        if (imprimirBoletos)
            imprimirBoletos();
        TituloTelaAtiva = windowTitle();
    }
}

void Tfrmmov_expedicao_emissao_duplicata_boleto::btnlimparClick()
{
    edtnumero->clear();
    edtnome_cliente->clear();
    cblistar->setChecked(false);
    // The list is emptied before mostrarTitulos, which then draws an empty grid; until the next
    // filter, printing stops with its message.
    titulos_.clear();
    mostrarTitulos();
    rbduplicatas->setChecked(true);
    edtnumero->setFocus();
}

bool Tfrmmov_expedicao_emissao_duplicata_boleto::eventFilter(QObject* objeto, QEvent* evento)
{
    // The selection is queued so that it runs after the mouse press that gave the focus; made
    // directly, it would be lost when that press places the cursor.
    if (objeto == edtnumero && evento->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(edtnumero, &QLineEdit::selectAll, Qt::QueuedConnection);
    // Coming into the grid puts the cursor on the slip number of the current row, or of the first
    // row when there is none.
    if (objeto == RxDBGrid1 && evento->type() == QEvent::FocusIn && RxDBGrid1->currentColumn() != EBoleto)
        focarBoleto(std::max(RxDBGrid1->currentRow(), 0));
    return ui::Screen::eventFilter(objeto, evento);
}
