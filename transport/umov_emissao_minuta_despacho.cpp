/*
 * Lets the user list the issued invoices of a period, tick or untick them, and print the result in
 * one of two layouts. The filter button checks the dates and the optional carrier and customer
 * codes, reads the invoices in a short transaction and replaces notas_, which mostrarNotas copies
 * into the table. Row i of the table stands for notas_[i]: ticking flips the flag in the list and
 * rewrites that row's last cell, and printing works from the list, not from the table. The
 * constructor wires the controls, and showing the screen starts it blank through the same routine
 * as the clear button.
 */
#include "transport/umov_emissao_minuta_despacho.h"
#include "platform/ui/screen.h"

#include "frames/cadastros.h"
#include "frames/dialogos.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "frames/uprogresso.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// An incomplete or impossible date comes back as an invalid QDate, so callers test isValid(). An
// untouched mask reads as "//" because QLineEdit leaves its blank characters out of text(), and
// 31/02/2024 fails as well.
QDate dataDigitada(const QLineEdit* e) { return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy")); }

QLineEdit* campoData(QWidget* pai, const QString& nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setInputMask(QStringLiteral("99/99/9999;_"));
    e->setMaximumWidth(100);
    return e;
}

// Formats for the Brazilian reader whatever the station's locale is: 1234.5 with two decimals
// becomes "1.234,50".
QString numeroTela(double v, int casas)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', casas);
}

} // namespace

Tfrmmov_emissao_minuta_despacho::Tfrmmov_emissao_minuta_despacho(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_emissao_minuta_despacho"), parent)
{
    setWindowTitle(QStringLiteral("Emissão da Minuta de Despacho"));
    auto* raiz = new QVBoxLayout(this);
    auto* filtro = new QGroupBox(QStringLiteral(" Opções de Filtro "), this);
    auto* grade = new QGridLayout(filtro);
    cbfiltrar_data_emissao = new QCheckBox(QStringLiteral("Data da Emissão"), filtro);
    // Ticked and disabled because the period is mandatory: btnfiltrarClick checks both dates
    // without looking at this box.
    cbfiltrar_data_emissao->setChecked(true);
    cbfiltrar_data_emissao->setEnabled(false);
    edtdata_inicial_emissao = campoData(filtro, QStringLiteral("edtdata_inicial_emissao"));
    edtdata_final_emissao = campoData(filtro, QStringLiteral("edtdata_final_emissao"));
    grade->addWidget(cbfiltrar_data_emissao, 0, 0);
    grade->addWidget(edtdata_inicial_emissao, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("até"), filtro), 0, 2);
    grade->addWidget(edtdata_final_emissao, 0, 3);

    // Builds one optional filter row and hands the new widgets back through the pointer
    // references, so the same code serves carrier and customer. The flag cliente picks the
    // register used by the typed code, by F4 and by F3.
    const auto codigo = [&](QCheckBox*& caixa, QLineEdit*& cod, QLineEdit*& nome, const QString& rotulo,
                            const QString& sufixo, int linha, bool cliente) {
        caixa = new QCheckBox(rotulo, filtro);
        caixa->setObjectName(QStringLiteral("cbfiltrar_") + sufixo);
        cod = new QLineEdit(filtro);
        cod->setObjectName(QStringLiteral("edt") + sufixo);
        cod->setValidator(new QIntValidator(0, 99999999, cod));
        cod->setMaximumWidth(100);
        nome = new QLineEdit(filtro);
        nome->setObjectName(QStringLiteral("edtnome_") + sufixo);
        nome->setReadOnly(true);
        nome->setFocusPolicy(Qt::NoFocus);
        grade->addWidget(caixa, linha, 0);
        grade->addWidget(cod, linha, 1);
        grade->addWidget(nome, linha, 2, 1, 3);
        // The code and its name stay hidden until the box is ticked. Unticking hides them without
        // emptying them, which does no harm because btnfiltrarClick reads a code only when its box
        // is ticked.
        cod->hide();
        nome->hide();
        // Plain pointer copies for the connections below, which run long after this lambda has
        // returned.
        QLineEdit* c = cod;
        QLineEdit* n = nome;
        connect(caixa, &QCheckBox::toggled, this, [c, n](bool marcado) {
            c->setVisible(marcado);
            n->setVisible(marcado);
            if (marcado)
                c->setFocus();
        });
        connect(cod, &QLineEdit::editingFinished, this, [this, c, n, cliente] { saiuCodigo(c, n, cliente); });
        keys().addAction({Qt::Key_F4, Qt::NoModifier, [this, c, n, cliente] { pesquisar(c, n, cliente); }, false, c});
        keys().addAction({Qt::Key_F3, Qt::NoModifier, [cliente] {
                              AbrirFormulario(cliente ? QStringLiteral("Tfrmcad_cliente")
                                                      : QStringLiteral("Tfrmcad_transportadora"),
                                              nullptr, true);
                          },
                          false, c});
    };
    codigo(cbfiltrar_transportadora, edttransportadora, edtnome_transportadora, QStringLiteral("Transportadora"),
           QStringLiteral("transportadora"), 1, false);
    codigo(cbfiltrar_cliente, edtcliente, edtnome_cliente, QStringLiteral("Cliente"), QStringLiteral("cliente"), 2,
           true);
    keys().addAction({Qt::Key_F2, Qt::NoModifier, [this] {
                          // Held in a local so that it lasts until the opened form returns.
                          RestaurarTelaAtiva restaurar{windowTitle()};
                          AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
                      },
                      true, nullptr});
    grade->setColumnStretch(4, 1);
    raiz->addWidget(filtro);

    dbnota_fiscal = new QTableWidget(this);
    dbnota_fiscal->setObjectName(QStringLiteral("dbnota_fiscal"));
    dbnota_fiscal->setColumnCount(9);
    dbnota_fiscal->setHorizontalHeaderLabels({QStringLiteral("Série"), QStringLiteral("Número"),
                                              QStringLiteral("Emissão"), QStringLiteral("Cliente"),
                                              QStringLiteral("Nome do Cliente"), QStringLiteral("Volume"),
                                              QStringLiteral("Peso Bruto"), QStringLiteral("Total Nota"), QString()});
    dbnota_fiscal->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbnota_fiscal->setSelectionMode(QAbstractItemView::SingleSelection);
    dbnota_fiscal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    int coluna = 0;
    // One entry for each of the nine columns. The 0 at index 4 marks the customer name, which
    // stretches over the width the fixed columns leave free.
    for (const int largura : {45, 70, 85, 60, 0, 80, 90, 100, 28})
        if (largura > 0)
            dbnota_fiscal->setColumnWidth(coluna++, largura);
        else
            dbnota_fiscal->horizontalHeader()->setSectionResizeMode(coluna++, QHeaderView::Stretch);
    dbnota_fiscal->verticalHeader()->hide();
    connect(dbnota_fiscal, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) { alternarSelecao(linha); });
    keys().addAction({Qt::Key_Space, Qt::NoModifier, [this] { alternarSelecao(dbnota_fiscal->currentRow()); }, false, dbnota_fiscal});
    keys().letArrowsLeave(dbnota_fiscal);
    raiz->addWidget(dbnota_fiscal, 1);

    auto* botoes = new QHBoxLayout;
    btnfiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    btnimprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnlimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    // In a dialog, Enter presses an auto-default button. Switching that off keeps Enter in a
    // filter field from starting an action.
    for (QPushButton* b : {btnfiltrar, btnimprimir, btnlimpar, btnSair}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    botoes->insertStretch(0, 1);
    raiz->addLayout(botoes);
    pmimprimir = new QMenu(this);
    pmimprimir->addAction(QStringLiteral("Impressão separada por transportadora"), this,
                          [this] { imprimir(LayoutMinutaDespacho::PorTransportadora); });
    pmimprimir->addAction(QStringLiteral("Impressão resumida"), this,
                          [this] { imprimir(LayoutMinutaDespacho::Resumida); });
    // "Filtrar" leaves the field being typed in first: a code it refuses there
    // stops the filter, told once.
    declareAction(QStringLiteral("filtrar"), {[this](ui::Trigger) { btnfiltrarClick(); }, btnfiltrar, 0, false, true});
    connect(btnlimpar, &QPushButton::clicked, this, [this] { btnlimparClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    // Looks at the list and not at the ticks: with no invoices the menu does not open. A list that
    // gives no printable rows is caught later, in imprimir.
    connect(btnimprimir, &QPushButton::clicked, this, [this] {
        if (notas_.isEmpty()) {
            MensagemAtencao(QStringLiteral("Não Existem Notas Fiscais a serem Impressas. Verifique..."));
            return;
        }
        pmimprimir->exec(btnimprimir->mapToGlobal(QPoint(0, btnimprimir->height())));
    });
    // The default output goes through SaidaRelatorio with this screen as parent. It is a
    // replaceable member, so imprimir can run without a real destination.
    saida = [this](report::Report& r, int destino) { SaidaRelatorio(r, destino, this); };
    resize(900, 600);
    AbrirParametrosEmpresa();
}

void Tfrmmov_emissao_minuta_despacho::screenShown()
{
    btnlimparClick();
}

void Tfrmmov_emissao_minuta_despacho::btnlimparClick()
{
    // Unticking fires toggled, which hides the code and name fields. Their text has to be emptied
    // separately below.
    cbfiltrar_transportadora->setChecked(false);
    cbfiltrar_cliente->setChecked(false);
    for (QLineEdit* e : {edtdata_inicial_emissao, edtdata_final_emissao, edttransportadora, edtnome_transportadora,
                         edtcliente, edtnome_cliente})
        e->clear();
    notas_.clear();
    // With notas_ empty this sets the row count to zero, so the table cannot go on showing rows
    // that the list no longer has.
    mostrarNotas();
    edtdata_inicial_emissao->setFocus();
}

bool Tfrmmov_emissao_minuta_despacho::saiuCodigo(QLineEdit* codigo, QLineEdit* nome, bool cliente)
{
    // Blank text converts to 0, and 0 skips the search in the register. The answer then depends on
    // how CodigoDigitadoNoCampo treats an empty name.
    const int c = codigo->text().trimmed().toInt();
    db::Transaction tr(dm->Interbase);
    tr.ensureActive();
    const auto linha = c > 0 ? BuscarCadastro(tr, cliente ? cadastros::cliente() : cadastros::transportadora(), c)
                             : std::nullopt;
    // Ends the read before the field is answered, so the transaction is not left open while the
    // user deals with a refusal.
    tr.commit();
    return CodigoDigitadoNoCampo(codigo, nome, cliente ? QStringLiteral("Cliente") : QStringLiteral("Transportadora"),
                                 linha ? std::optional<QString>(linha->nome) : std::nullopt);
}

void Tfrmmov_emissao_minuta_despacho::pesquisar(QLineEdit* codigo, QLineEdit* nome, bool cliente)
{
    const CadastroCodigo c = cliente ? cadastros::cliente() : cadastros::transportadora();
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = c.indiceNome;
    pedido.indiceAlternativo = c.indiceAlternativo;
    // The customer search starts from the name on the screen, the carrier search from an empty
    // text.
    pedido.texto = cliente ? nome->text() : QString();
    const QString classe = c.classeConsulta;
    const RespostaPesquisa r = Pesquisar(pedido, [classe] { AbrirFormulario(classe, nullptr, true); });
    if (!r.escolheu())
        return;
    // setText does not emit editingFinished, so the chosen code is passed to saiuCodigo by hand.
    // It then goes through the same reading as a typed one and gets its name.
    codigo->setText(QString::number(r.codigo));
    saiuCodigo(codigo, nome, cliente);
}

void Tfrmmov_emissao_minuta_despacho::btnfiltrarClick()
{
    // An unticked box leaves its code in f at the default value. The checks run from the top down,
    // and the first one that fails puts the focus on its field and leaves the current list
    // untouched.
    FiltroMinutaDespacho f;
    f.inicial = dataDigitada(edtdata_inicial_emissao);
    f.final = dataDigitada(edtdata_final_emissao);
    if (!f.inicial.isValid()) {
        MensagemAtencao(QStringLiteral("Data Inicial da Emissão não Informado ou Inválido. Verifique..."));
        edtdata_inicial_emissao->setFocus();
        return;
    }
    if (!f.final.isValid()) {
        MensagemAtencao(QStringLiteral("Data Final da Emissão não Informado ou Inválido. Verifique..."));
        edtdata_final_emissao->setFocus();
        return;
    }
    if (cbfiltrar_transportadora->isChecked()) {
        // Reads the code again, because it may have been refused when the field was left. A blank
        // field can pass this step, so the test for a code above zero follows it.
        if (!saiuCodigo(edttransportadora, edtnome_transportadora, false))
            return;
        f.transportadora = edttransportadora->text().toInt();
        if (f.transportadora <= 0) {
            MensagemAtencao(QStringLiteral("Transportadora não Informado. Preencha o Campo para Continuar..."));
            edttransportadora->setFocus();
            return;
        }
    }
    if (cbfiltrar_cliente->isChecked()) {
        if (!saiuCodigo(edtcliente, edtnome_cliente, true))
            return;
        f.cliente = edtcliente->text().toInt();
        if (f.cliente <= 0) {
            MensagemAtencao(QStringLiteral("Cliente não Informado. Preencha o Campo para Continuar..."));
            edtcliente->setFocus();
            return;
        }
    }
    AbrirBarraProgresso(0, QStringLiteral("Filtrando os Dados. Aguarde..."), true);
    // Read into a local list first. When nothing is found, notas_ and the table keep the previous
    // result instead of being emptied.
    QList<NotaMinutaDespacho> lidas;
    {
        db::Transaction tr(dm->Interbase);
        tr.ensureActive();
        lidas = LerNotasMinutaDespacho(tr, f);
        tr.commit();
    }
    // Closed before the message or the table appears, so the progress bar is not in front of them.
    FecharBarraProgresso();
    if (lidas.isEmpty()) {
        MensagemAtencao(MensagemRelatorioSemDados);
        return;
    }
    notas_ = lidas;
    mostrarNotas();
    dbnota_fiscal->setFocus();
    // Gives the table a current row, which is what the Space key ticks. Row 0 exists because an
    // empty result has already returned.
    dbnota_fiscal->setCurrentCell(0, 0);
}

void Tfrmmov_emissao_minuta_despacho::mostrarNotas()
{
    // Rows follow the order of notas_ with no sorting. alternarSelecao depends on this, since it
    // uses the row number as the index into the list.
    dbnota_fiscal->setRowCount(static_cast<int>(notas_.size()));
    for (int i = 0; i < notas_.size(); ++i) {
        const NotaMinutaDespacho& n = notas_[i];
        const QStringList textos = {QString::number(n.serie),
                                    QString::number(n.numero),
                                    n.emissao.toString(QStringLiteral("dd/MM/yyyy")),
                                    QString::number(n.cliente),
                                    n.nomeCliente,
                                    numeroTela(n.volume, 3),
                                    numeroTela(n.pesoBruto, 3),
                                    numeroTela(n.totalNotaFiscal, 2),
                                    n.selecionada ? QStringLiteral("✔") : QString()};
        for (int c = 0; c < textos.size(); ++c) {
            auto* item = new QTableWidgetItem(textos[c]);
            // Series, number, customer code, volume, weight and total are aligned to the right;
            // date, name and tick keep the default alignment.
            if (c == 0 || c == 1 || c == 3 || (c >= 5 && c <= 7))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one that was in the cell
            // before, so a refill does not leak.
            dbnota_fiscal->setItem(i, c, item);
        }
    }
}

void Tfrmmov_emissao_minuta_despacho::alternarSelecao(int linha)
{
    if (notas_.isEmpty()) {
        MensagemAtencao(QStringLiteral("Não Existem Notas Fiscais a serem Selecionadas. Verifique..."));
        return;
    }
    // Without a current row the table reports -1, which ends here before it can index the list.
    if (linha < 0 || linha >= notas_.size())
        return;
    notas_[linha].selecionada = !notas_[linha].selecionada;
    // Rewrites one cell rather than the whole table, so the current row and scroll position stay
    // put. Column 8 has an item because mostrarNotas creates one for every cell, even with an
    // empty text.
    dbnota_fiscal->item(linha, 8)->setText(notas_[linha].selecionada ? QStringLiteral("✔") : QString());
}

void Tfrmmov_emissao_minuta_despacho::imprimir(LayoutMinutaDespacho tipo)
{
    // The report receives a pointer to these rows. They are declared before it and live until
    // saida returns, so the pointer stays valid throughout the print.
    report::MemoryDataSource linhas;
    PreencherLinhasMinutaDespacho(notas_, linhas);
    // Counts the rows actually built rather than the invoices listed, and stops before the user is
    // asked for a destination.
    if (linhas.rowCount() == 0) {
        MensagemAtencao(MensagemRelatorioSemDados);
        return;
    }
    const int destino = EscolherDestinoImpressao();
    // A destination of zero or less means that none was chosen, and nothing is printed.
    if (destino <= 0)
        return;
    EmitenteMinutaDespacho e;
    // Fills just the company part of e, through its base class. The date, contact and layout data
    // that belong to the note itself are set separately.
    static_cast<EmpresaCabecalho&>(e) = EmpresaCabecalhoAtual();
    e.hoje = HojeEstacao();
    // The logged person's own row, never another company's user of his code.
    e.contato = CampoUsuarioLogado(QStringLiteral("NOME_COMPLETO"));
    const QString email = CampoUsuarioLogado(QStringLiteral("EMAIL"));
    // The user's address replaces e.email when there is one; a blank address leaves the field as
    // it was.
    if (!email.trimmed().isEmpty())
        e.email = email;
    report::Report relatorio;
    MontarMinutaDespacho(relatorio, tipo, e);
    relatorio.setDataSource(&linhas);
    saida(relatorio, destino);
}
