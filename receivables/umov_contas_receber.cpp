/*
 * Lists receivable titles, either of one chosen customer or of all customers under a filter, and
 * starts the settlements, changes, deletions and prints made from them. FiltraTitulos is the
 * centre: it reads the titles, works out their interest and refills totals and grid, and the
 * actions that change titles end by running it again. titulos_ and juros_ run in parallel by
 * index, while marcados_ keeps the keys this screen marked across readings. The forms are opened
 * by name without arguments, so the title, customer and amounts travel through global variables
 * set just before opening and read back afterwards.
 */
#include "receivables/umov_contas_receber.h"
#include "platform/ui/screen.h"
#include "receivables/umov_contas_receber_baixa_titulo_com_cheque_recebido.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/usenha.h"
#include "parties/chamado_cliente.h"
#include "receivables/campos_receber.h"
#include "receivables/globais_receber.h"
#include "printing/uimprimir_dos.h"
#include "printing/uimprimir_dos_cliente.h"
#include "receivables/umov_contas_receber_opcao_filtro.h"
#include "services/globais.h"
#include "services/lancamento_conta.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using PapelLista = PapelColunaLista;
// Per customer.
const ColunaGradeLista ColunasCliente[] = {
    {"DOCUMENTO", "Doc.", 40, PapelLista::Documento}, {"NUMERO", "Número", 70, PapelLista::Numero},
    {"SEQ", "Parc.", 40, PapelLista::Parcela}, {"EMISSAO", "Emissão", 82, PapelLista::Emissao},
    {"VENCIMENTO", "Vencimento", 90, PapelLista::Vencimento}, {"VALOR", "Valor", 95, PapelLista::Valor},
    {"DATA_RECEBIMENTO", "Data Pgto", 80, PapelLista::DataBaixa},
    {"VALOR_RECEBIDO", "Valor Pago", 95, PapelLista::ValorBaixa}, {"JUROS_ATUAL", "Juros", 80, PapelLista::Juros},
    {"DESCONTO_CONCEDIDO", "Desconto", 80, PapelLista::Desconto}, {"DIAS_ATRAZO", "Atraso", 55, PapelLista::Atraso},
    {"SALDO_ATUAL", "Saldo", 95, PapelLista::Saldo}, {"DESCONTO_BANCO", "Desc.Banco", 85, PapelLista::Marca}};
// Every customer.
const ColunaGradeLista ColunasFiltro[] = {
    {"DOCUMENTO", "Doc.", 40, PapelLista::Documento}, {"NUMERO", "Número", 70, PapelLista::Numero},
    {"SEQ", "Parc.", 40, PapelLista::Parcela},
    {"NOME_CLIENTE", "Razão Social / Nome do Cliente", 260, PapelLista::Nome},
    {"EMISSAO", "Emissão", 80, PapelLista::Emissao}, {"VENCIMENTO", "Vencimento", 90, PapelLista::Vencimento},
    {"VALOR", "Valor", 95, PapelLista::Valor}, {"DATA_RECEBIMENTO", "Data Pgto", 80, PapelLista::DataBaixa},
    {"DIAS_ATRAZO", "Atraso", 55, PapelLista::Atraso}, {"SALDO_ATUAL", "Saldo", 95, PapelLista::Saldo},
    {"DESCONTO_BANCO", "Desc.Banco", 85, PapelLista::Marca}};

// An invalid date becomes an empty text, so a title without an issue date passes a blank on to the
// next form.
QString dataLista(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

} // namespace

// porCliente is fixed here and decides which widgets are created. The filter button and the
// customer, representative, instruction and situation fields exist only in the list of all
// customers; the interest, overdue, paid, value and advance fields only in the list of one. Code
// that touches them has to test the same flag first.
TfrmListaContasReceber::TfrmListaContasReceber(const Declaracao& declaracao, QWidget* parent)
    : ui::Screen(declaracao.nomeFormulario, parent), decl_(declaracao)
{
    setObjectName(decl_.nomeFormulario);
    setWindowTitle(QStringLiteral("Contas a Receber..:"));
    auto* layout = new QVBoxLayout(this);

    DBGrid1 = GradeListaTitulos(
        this, decl_.porCliente ? QList<ColunaGradeLista>(std::begin(ColunasCliente), std::end(ColunasCliente))
                               : QList<ColunaGradeLista>(std::begin(ColunasFiltro), std::end(ColunasFiltro)));
    layout->addWidget(DBGrid1, 1);

    auto* detalhe = new QGridLayout();
    ReferenciaObservacaoLista(this, detalhe, &edtreferencia, &edtobservacao);
    lblbanco = new QLabel(this);
    lblbanco->setObjectName(QStringLiteral("lblbanco"));
    detalhe->addWidget(lblbanco, 2, 0, 1, 2);
    if (!decl_.porCliente) {
        const std::tuple<QString, QLineEdit**, QLineEdit**, QString> pares[] = {
            {QStringLiteral("Cliente"), &edtcliente, &edtnome_cliente, QStringLiteral("cliente")},
            {QStringLiteral("Rep."), &edtvendedor, &edtnome_vendedor, QStringLiteral("vendedor")},
            {QStringLiteral("Instrução"), &edtinstrucao, &edtdescricao_instrucao, QStringLiteral("instrucao")},
            {QStringLiteral("Situação"), &edtsituacao, &edtdescricao_situacao, QStringLiteral("situacao")}};
        int linha = 0;
        // The table holds the addresses of the member pointers, so each turn fills two members.
        // The object names come from the last column: edtdescricao_instrucao is therefore found by
        // name as "edtnome_instrucao".
        for (const auto& [rotulo, codigo, nome, campo] : pares) {
            *codigo = CampoLeituraLista(this, QStringLiteral("edt") + campo);
            *nome = CampoLeituraLista(this, QStringLiteral("edtnome_") + campo, false);
            detalhe->addWidget(new QLabel(rotulo, this), linha, 2);
            detalhe->addWidget(*codigo, linha, 3);
            detalhe->addWidget(*nome, linha, 4);
            ++linha;
        }
    }
    layout->addLayout(detalhe);

    const OpcoesSituacaoLista opcoes =
        OpcoesSituacaoListaTitulos(this, layout, QString(), {&rbpendente, &rbpago, &rbtodos, &lblfuncoes}, [this] {
        // The situation buttons can change before the screen's access check has passed, and until
        // then nothing is queried.
        if (accessChecked())
            FiltraTitulos();
    });

    auto* totais = new QGridLayout();
    // Each logical column takes two grid columns, caption then field: coluna 1 puts the caption in
    // 2 and the field in 3.
    auto total = [&](const QString& rotulo, const QString& nome, int linha, int coluna) {
        QLineEdit* e = CampoLeituraLista(this, nome);
        totais->addWidget(new QLabel(rotulo, this), linha, coluna * 2, Qt::AlignRight);
        totais->addWidget(e, linha, coluna * 2 + 1);
        return e;
    };
    if (decl_.porCliente) {
        edtjuros = total(QStringLiteral("Juros ==>"), QStringLiteral("edtjuros"), 0, 0);
        edtatraso = total(QStringLiteral("Atraso ==>"), QStringLiteral("edtatraso"), 0, 1);
        edtvalor_pago = total(QStringLiteral("Valor Pago ==>"), QStringLiteral("edtvalor_pago"), 0, 2);
        edtvalor = total(QStringLiteral("Valor ==>"), QStringLiteral("edtvalor"), 0, 3);
        edtvalor_selecionado = total(QStringLiteral("Valor Selec. ==>"), QStringLiteral("edtvalor_selecionado"), 1, 1);
        edtsaldo = total(QStringLiteral("Saldo ==>"), QStringLiteral("edtsaldo"), 1, 2);
        edtsaldo_adiantamento = CampoLeituraLista(this, QStringLiteral("edtsaldo_adiantamento"));
        lblsaldo_adiantamento = new QLabel(QStringLiteral("Saldo Adiant. ==>"), this);
        lblsaldo_adiantamento->setStyleSheet(QStringLiteral("color: red;"));
        totais->addWidget(lblsaldo_adiantamento, 1, 0, Qt::AlignRight);
        totais->addWidget(edtsaldo_adiantamento, 1, 1 - 0);
        totais->removeWidget(edtsaldo_adiantamento);
        totais->addWidget(edtsaldo_adiantamento, 1, 1);
        // "Valor Selec." sits after the advance balance.
        totais->removeWidget(edtvalor_selecionado);
        totais->addWidget(edtvalor_selecionado, 1, 3);
    } else {
        edtsaldo = total(QStringLiteral("Saldo ==>"), QStringLiteral("edtsaldo"), 0, 0);
        edtvalor_selecionado = total(QStringLiteral("Valor Selecionado ==>"), QStringLiteral("edtvalor_selecionado"), 0, 1);
    }
    layout->addLayout(totais);

    auto* botoes = new QHBoxLayout();
    // Adds one button per call, so the order of the calls below is the order on the screen.
    auto botao = [&](const QString& texto, const QString& nome) { return BotoesReceber(this, botoes, {{texto, nome}})[0]; };
    btnbaixar = botao(QStringLiteral("Baixar"), QStringLiteral("btnbaixar"));
    btnalterar = botao(QStringLiteral("Alterar"), QStringLiteral("btnalterar"));
    if (!decl_.porCliente)
        btnfiltrar = botao(QStringLiteral("Filtrar (F11)"), QStringLiteral("btnfiltrar"));
    btnexcluir = botao(QStringLiteral("Excluir"), QStringLiteral("btnexcluir"));
    btnimprimir = botao(QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir"));
    btnopcoes = botao(decl_.porCliente ? QStringLiteral("S.A.C.") : QStringLiteral("&Opções"), QStringLiteral("btnopcoes"));
    btnlimpar = botao(QStringLiteral("Limpar"), QStringLiteral("btnlimpar"));
    btnsair = botao(QStringLiteral("Sair"), QStringLiteral("btnsair"));
    botoes->addStretch();
    layout->addLayout(botoes);

    // The first callback reads actCheques when it runs, not when it is built, which is why the
    // action may be created further down. It disables the cheque settlement when the list mixes
    // customers, the same condition baixaCheques tests.
    const MenuGradeLista menu = LigarGradeLista(
        this, DBGrid1,
        {[this] { actCheques->setEnabled(decl_.porCliente || tituloUnicoCliente_); }, [this] { selecionarRegistro(); },
         [this] { mostrarAtual(); }, [this] { acaoTitulo(); }, [this](int c) { ordenarPorColuna(c); }});
    pmOpcao = menu.menu;
    actSelecionar = menu.selecionar;
    actDinheiro = pmOpcao->addAction(QStringLiteral("Baixa dos Títulos com ( Dinheiro )..."));
    actCheques = pmOpcao->addAction(QStringLiteral("Baixa dos Títulos com ( Cheques de Terceiros )..."));
    connect(actDinheiro, &QAction::triggered, this, [this] { baixaDinheiro(); });
    connect(actCheques, &QAction::triggered, this, [this] { baixaCheques(); });

    connect(btnbaixar, &QPushButton::clicked, this, [this] { acaoTitulo(); });
    connect(btnalterar, &QPushButton::clicked, this, [this] { alterar(); });
    // The button was created only for the list of all customers.
    if (btnfiltrar)
        connect(btnfiltrar, &QPushButton::clicked, this, [this] { filtrar(); });
    connect(btnexcluir, &QPushButton::clicked, this, [this] { excluir(); });
    connect(btnimprimir, &QPushButton::clicked, this, [this] { imprimir(); });
    connect(btnopcoes, &QPushButton::clicked, this, [this] {
        if (decl_.porCliente) {
            sac();
            return;
        }
        QMenu menu(this);
        menu.addAction(QStringLiteral("&1 - Ocorrência..."), this, [this] { ocorrencia(); });
        menu.addAction(QStringLiteral("&2 - S.A.C...."), this, [this] { sac(); });
        menu.exec(QCursor::pos());
    });
    connect(btnlimpar, &QPushButton::clicked, this, [this] { limpar(); });
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);

    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    TeclasListaTitulos(this, opcoes, [this] { historicoCliente(); }, [this] { contaAdiantamento(); });
    // For one customer the marks go before the search opens, since they belong to the customer
    // being left. Cancelling the search closes the screen, as it does on opening.
    keys().addAction({Qt::Key_F11, Qt::NoModifier, [this] {
                          if (decl_.porCliente) {
                              desmarcarProprios();
                              if (escolherCliente())
                                  FiltraTitulos();
                              else
                                  close();
                          } else {
                              filtrar();
                          }
                      }});
    keys().addAction({Qt::Key_F12, Qt::NoModifier, [this] {
                          if (decl_.porCliente)
                              sac();
                          else
                              btnopcoes->click();
                      }});

    dica_ = DicaListaTitulos(
        this, lblfuncoes,
        [this] {
            return decl_.porCliente ? QStringList{QStringLiteral("( F4 ) Conta de Adiantamento"),
                                                  QStringLiteral("( F11 ) Seleciona outro Cliente"),
                                                  QStringLiteral("( F12 ) Abre tela S.A.C")}
                                    : QStringList{QStringLiteral("( F4 ) Conta Adiantamento"),
                                                  QStringLiteral("( F11 ) Opções de Filtro"),
                                                  QStringLiteral("( F12 ) Abre tela S.A.C")};
        },
        lblsaldo_adiantamento, edtsaldo_adiantamento);
    resize(1200, 640);
}

// The first value sets porCliente, making this the list of a single customer.
Tfrmmov_contas_receber::Tfrmmov_contas_receber(QWidget* parent)
    : TfrmListaContasReceber({true, QStringLiteral("frmmov_contas_receber")}, parent)
{
}

QString TfrmListaContasReceber::tituloTela() const { return windowTitle(); }

// The customer comes first, because the query needs him, and then the company parameters, which
// the initial order and the grace days are read from. FiltraTitulos must come after both.
void TfrmListaContasReceber::screenShown()
{
    if (decl_.porCliente && !escolherCliente()) {
        // The screen is still being shown at this point, so the close is queued for the next turn
        // of the event loop.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    AbrirParametrosEmpresa();
    // Only the caption changes here. acaoTitulo tests the same mode to decide which form the
    // button opens.
    if (decl_.porCliente && ModoAbertura == QStringLiteral("Ocorrência"))
        btnbaixar->setText(QStringLiteral("Registrar"));
    ordem_ = OrdemInicialReceber(ParsisEmpresaAtual().texto(parsis::Coluna::TIPO_ORDENACAO_DATA_RECEBER));
    // The list starts ordered by due date: its title is the blue one.
    DestacarColunaLista(DBGrid1, ColunaDoCampoLista(DBGrid1, QStringLiteral("VENCIMENTO")));
    FiltraTitulos();
    dica_->start();
}

void TfrmListaContasReceber::screenClosing()
{
    dica_->stop();
    // Marks are committed to the database as they are made, so they would stay there after the
    // screen is gone if they were not taken back here.
    desmarcarProprios();
    if (!decl_.porCliente)
        filtro_.limpar();
}

// Returns false when the search is cancelled, leaving cliente_, ClienteAtual and the window title
// as they were. On success all three change together.
bool TfrmListaContasReceber::escolherCliente()
{
    const std::optional<int> r = PesquisarCodigoReceber(windowTitle(), QStringLiteral("IDXNOME_CLIENTE"),
                                                      QStringLiteral("IDXFANTASIA_CLIENTE"),
                                                      QStringLiteral("Tfrmcons_cliente"));
    if (!r)
        return false;
    cliente_ = *r;
    ClienteAtual = cliente_;
    setWindowTitle(QStringLiteral("Contas a Receber..: %1 ( %2 )")
                       .arg(TextoRegistroNumerado(
                           QStringLiteral("SELECT NOME FROM CLIENTE WHERE EMPRESA = :EMPRESA AND CADASTRO = :NUMERO"),
                           cliente_, [](const db::Query& q) { return q.field("NOME").asString(); }))
                       .arg(cliente_));
    return true;
}

double TfrmListaContasReceber::saldoAdiantamento() const
{
    db::Transaction tr(dm->Interbase);
    // SUM without grouping returns one row even when the customer has no advance account, so
    // field(0) is read without testing for an empty result.
    db::Query q(tr, QStringLiteral("SELECT SUM(SALDO) FROM CONTA WHERE EMPRESA = :EMPRESA AND PESSOA = :CLIENTE AND "
                                   "TIPO_CONTA = 'Adiantamento Cliente'"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CLIENTE", cliente_);
    q.open();
    const double s = q.field(0).asDouble();
    tr.commit();
    return s;
}

// Rebuilds all that is derived from the titles: interest, totals, the single customer flag, the
// grid and the detail fields. Marks survive because they are put back from marcados_, but the
// current row does not: the list returns to its first line.
void TfrmListaContasReceber::FiltraTitulos()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ConsultaTitulosReceber c;
    // 0 asks for the titles of all customers.
    c.cliente = decl_.porCliente ? cliente_ : 0;
    c.situacao = rbpendente->isChecked() ? SituacaoLista::Pendentes
                 : rbpago->isChecked()   ? SituacaoLista::Pagos
                                         : SituacaoLista::Todos;
    c.filtro = decl_.porCliente ? FiltroPesquisaEstruturado() : filtro_;
    c.ordem = ordem_;
    c.descontoPorInstrucao = !decl_.porCliente;
    const int grace = ParsisEmpresaAtual().inteiro(parsis::Coluna::JUROS_DIAS_ATRAZO);
    try {
        db::Transaction tr(dm->Interbase);
        titulos_ = ListarTitulosReceber(tr, c);
        tr.commit();
    } catch (...) {
        // Qt stacks override cursors, so the wait cursor has to be taken off before the error
        // leaves the method, or it would stay on for the whole application.
        QApplication::restoreOverrideCursor();
        throw;
    }
    // A title counts as selected on this screen only when this screen marked it.
    for (Titulo& t : titulos_)
        t.selecionado = marcados_.contains(ChaveDe(t));
    // Refilled in the same order as titulos_, because the grid and the settlement totals look up
    // juros_[i] for titulos_[i].
    juros_.clear();
    const QDate hoje = HojeEstacao();
    double juros = 0, atraso = 0, pago = 0, valor = 0, saldo = 0, selecionado = 0;
    tituloUnicoCliente_ = true;
    for (int i = 0; i < titulos_.size(); ++i) {
        const Titulo& t = titulos_[i];
        juros_.append(CalcularJurosAtual(t, hoje, grace));
        const JurosTitulo& j = juros_.last();
        // Rounded after every addition, so that binary fractions do not pile up over a long list.
        juros = os::roundMoney(juros + j.juros);
        // Grace days play no part in this test: a title due yesterday adds its whole current
        // balance, and one due today adds nothing.
        if (hoje > t.vencimento)
            atraso = os::roundMoney(atraso + j.saldoAtual);
        if (t.selecionado)
            selecionado = os::roundMoney(selecionado + j.saldoAtual);
        pago = os::roundMoney(pago + t.valorRecebido);
        valor = os::roundMoney(valor + t.valor);
        saldo = os::roundMoney(saldo + j.saldoAtual);
        // Comparing neighbours is enough, since two different customers anywhere in the list leave
        // at least one differing pair side by side. With customers 5, 5, 8 the flag falls at the
        // third title. An empty list or a single title keeps it true.
        if (i > 0 && t.cliente != titulos_[i - 1].cliente)
            tituloUnicoCliente_ = false;
    }
    edtsaldo->setText(FormatarValorReceber(saldo));
    edtvalor_selecionado->setText(FormatarValorReceber(selecionado));
    if (decl_.porCliente) {
        edtjuros->setText(FormatarValorReceber(juros));
        edtatraso->setText(FormatarValorReceber(atraso));
        edtvalor_pago->setText(FormatarValorReceber(pago));
        edtvalor->setText(FormatarValorReceber(valor));
        const double adiantamento = saldoAdiantamento();
        edtsaldo_adiantamento->setText(FormatarValorReceber(adiantamento));
        // The field and its caption show only for a positive balance, so a customer with no
        // advance sees neither.
        edtsaldo_adiantamento->setVisible(adiantamento > 0);
        lblsaldo_adiantamento->setVisible(adiantamento > 0);
    }
    preencherGrade();
    QApplication::restoreOverrideCursor();
    if (!titulos_.isEmpty())
        irParaLinha(0);
    DBGrid1->setFocus();
    // Called directly because the grid was filled with its signals blocked, and because an empty
    // list has no row to move to but must still clear the details of the previous one.
    mostrarAtual();
}

void TfrmListaContasReceber::preencherGrade()
{
    // Setting the row count and the cells would otherwise fire the grid's signals while some rows
    // still hold the previous list. The blocker lifts itself when the method returns.
    QSignalBlocker bloqueio(DBGrid1);
    DBGrid1->setRowCount(titulos_.size());
    const QDate hoje = HojeEstacao();
    for (int i = 0; i < titulos_.size(); ++i) {
        const Titulo& t = titulos_[i];
        const JurosTitulo& j = juros_[i];
        LinhaTituloLista l;
        l.documento = t.documento;
        l.nome = t.nomeCliente;
        l.numero = t.numero;
        l.seq = t.seq;
        l.emissao = t.emissao;
        l.vencimento = t.vencimento;
        l.valor = t.valor;
        l.dataBaixa = t.dataRecebimento;
        l.valorBaixa = t.valorRecebido;
        l.juros = j.juros;
        l.desconto = t.descontoConcedido;
        l.atraso = j.diasAtraso;
        l.saldo = j.saldoAtual;
        l.marca = t.descontoBanco;
        l.marcado = t.selecionado;
        PreencherLinhaTituloLista(DBGrid1, i, l, hoje, !decl_.porCliente);
    }
}

// A negative result means there is no current row, and callers test for it before indexing
// titulos_.
int TfrmListaContasReceber::linhaAtual() const { return LinhaAtualLista(DBGrid1, static_cast<int>(titulos_.size())); }

void TfrmListaContasReceber::irParaLinha(int linha) { IrParaLinhaLista(DBGrid1, linha); }

void TfrmListaContasReceber::mostrarAtual()
{
    const int r = linhaAtual();
    // With no current row an empty title is shown, which blanks the fields without a separate
    // branch.
    const Titulo t = r >= 0 ? titulos_[r] : Titulo();
    edtreferencia->setText(t.referencia);
    edtobservacao->setText(t.observacao);
    if (decl_.porCliente) {
        lblbanco->setText(QStringLiteral("Banco.: ") + t.nomeBanco);
        return;
    }
    // Bank and boleto account, each with its caption only when it has a value.
    QStringList banco;
    if (!t.nomeBanco.isEmpty())
        banco << QStringLiteral("Banco ==> ") + t.nomeBanco;
    if (!t.descricaoContaBoleto.isEmpty())
        banco << QStringLiteral("Conta (Boleto) ==> ") + t.descricaoContaBoleto;
    lblbanco->setText(banco.join(QStringLiteral("     ")));
    // A code is written only for a real row and a positive value: 12 gives "12", while 0, meaning
    // none, gives a blank.
    const auto codigo = [r](int c) { return r >= 0 && c > 0 ? QString::number(c) : QString(); };
    edtcliente->setText(codigo(t.cliente));
    edtnome_cliente->setText(t.nomeCliente);
    edtvendedor->setText(codigo(t.vendedor));
    edtnome_vendedor->setText(t.nomeVendedor);
    edtinstrucao->setText(codigo(t.instrucaoCobranca));
    edtdescricao_instrucao->setText(t.descricaoInstrucao);
    edtsituacao->setText(codigo(t.situacaoTitulo));
    edtdescricao_situacao->setText(t.descricaoSituacao);
}

// Publishes the current title's key, issue date and customer in the globals that the forms and
// prints start from. With no current row the globals keep their former values, so callers first
// make sure that the list has titles.
void TfrmListaContasReceber::guardaChaveTitulo()
{
    const int r = linhaAtual();
    if (r < 0)
        return;
    const Titulo& t = titulos_[r];
    TipoDocumento = t.documento;
    NumeroDocumento = t.numero;
    SerieDocumento = QString::number(t.serie);
    SequenciaDocumento = t.seq;
    EmissaoDocumento = dataLista(t.emissao);
    ClienteAtual = t.cliente;
}

void TfrmListaContasReceber::imprimir()
{
    if (linhaAtual() < 0)
        return;
    // Each document only when the company uses it and the user wants it.
    const struct {
        parsis::Coluna chave;
        const char* pergunta;
        std::function<void()> imprimir;
    } documentos[] = {
        {parsis::Coluna::USA_DUPLICATA, "Desejas imprimir as Duplicatas ?",
         [this] { Tfrmimprimir_dos_cliente(this).btnduplicataClick(); }},
        {parsis::Coluna::USA_TITULO_ABERTO, "Desejas imprimir a relação dos Títulos em Aberto do Cliente ?",
         [this] { Tfrmimprimir_dos(this).btntitulo_abertoClick(); }},
        {parsis::Coluna::USA_BOLETO, "Desejas Imprimir os Boletos ? ",
         [this] { Tfrmimprimir_dos_cliente(this).btnboletoClick(); }},
        {parsis::Coluna::USA_RECIBO_TITULO_ABERTO, "Desejas imprimir o Recibo dos Títulos em Aberto do Cliente ?",
         [this] {
             // The receipt of the titles this screen marked, never another station's marks.
             Tfrmimprimir_dos hub(this);
             // Hands over the keys in the order they were marked. With nothing marked the list
             // goes empty.
             for (const ChaveTitulo& c : marcados_)
                 hub.titulosRecibo.append({c.documento, c.numero, c.serie, c.seq});
             hub.btnrecibo_titulo_abertoClick();
         }},
    };
    for (const auto& d : documentos) {
        // The company parameter is tested first, so no question appears for a document the company
        // does not use.
        if (!ParametroAtivo(d.chave) || !Confirmar(QString::fromUtf8(d.pergunta)))
            continue;
        // Repeated before each document, so that every print starts from the row on the screen,
        // whatever the one before left in the globals.
        guardaChaveTitulo();
        d.imprimir();
    }
}

// Switches the mark of the current title, first in the database and only then on the screen, so
// the two agree if the database step fails. The list is not read again, which keeps the order and
// the cursor where the user is working.
void TfrmListaContasReceber::selecionarRegistro()
{
    const int r = linhaAtual();
    // A title with nothing left to receive cannot be marked.
    if (r < 0 || titulos_[r].saldo <= 0)
        return;
    const ChaveTitulo chave = ChaveDe(titulos_[r]);
    const bool marcar = !titulos_[r].selecionado;
    // The transaction does not wait for locks: a title held by another station gives an error at
    // once and the screen does not hang.
    db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
    const bool mudou = MarcarTitulo(tr, chave, marcar);
    tr.commit();
    // When the database reports no change, neither the row nor marcados_ is touched.
    if (!mudou)
        return;
    titulos_[r].selecionado = marcar;
    if (marcar)
        marcados_.append(chave);
    else
        marcados_.removeAll(chave);
    // Added up again from the marked rows instead of adjusting the old total. Marking titles of
    // 100.00 and 50.25 gives 150.25, and unmarking the first leaves 50.25.
    double selecionado = 0;
    for (int i = 0; i < titulos_.size(); ++i)
        if (titulos_[i].selecionado)
            selecionado = os::roundMoney(selecionado + juros_[i].saldoAtual);
    edtvalor_selecionado->setText(FormatarValorReceber(selecionado));
    preencherGrade();
    irParaLinha(r);
}

// Takes back only the marks in marcados_, so those of other stations stay. The rows in titulos_
// still show theirs until the next FiltraTitulos.
void TfrmListaContasReceber::desmarcarProprios()
{
    if (marcados_.isEmpty() || !dm)
        return;
    db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
    DesmarcarTitulos(tr, marcados_);
    tr.commit();
    // Cleared after the commit: if the database step fails, the keys are still here for another
    // attempt.
    marcados_.clear();
}

void TfrmListaContasReceber::acaoTitulo()
{
    // The password is asked before the list is looked at, so a refused user gets no further
    // message.
    if (!SenhaBaixaTitulo())
        return;
    if (titulos_.isEmpty()) {
        MensagemAtencao(decl_.porCliente ? QStringLiteral("Não Existem Títulos a serem Baixados do Cliente. Verifique...")
                                         : QStringLiteral("Não Existem Títulos a serem Baixados. Verifique..."));
        return;
    }
    guardaChaveTitulo();
    {
        // The inner block ends the life of this object as soon as the form closes, so the active
        // screen is restored before the list is read again.
        RestaurarTelaAtiva restaurar{windowTitle()};
        if (decl_.porCliente && ModoAbertura == QStringLiteral("Ocorrência"))
            AbrirFormulario(QStringLiteral("Tfrmmov_contas_receber_ocorrencia_titulo"), nullptr, true);
        else
            AbrirFormulario(QStringLiteral("Tfrmmov_contas_receber_baixa_titulo"), nullptr, true);
    }
    // Runs even if the form was cancelled, as nothing here tells whether it changed the title.
    FiltraTitulos();
}

void TfrmListaContasReceber::ocorrencia()
{
    // An occurrence moves the title's expenses and balance: the password
    // every way into a settlement asks.
    if (!SenhaBaixaTitulo())
        return;
    if (titulos_.isEmpty()) {
        MensagemAtencao(QStringLiteral("Não Existe Título Selecionado. Verifique..."));
        return;
    }
    guardaChaveTitulo();
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmmov_contas_receber_ocorrencia_titulo"), nullptr, true);
    }
    FiltraTitulos();
}

// Sets the two balances the settlement forms measure a payment against: the whole one in
// SaldoCliente and the marked one in SaldoTitulosSelecionados. A marked balance of 0 also serves
// as the sign that nothing is marked, which baixaDinheiro relies on. The list must not be empty
// when clienteInteiro is true.
void TfrmListaContasReceber::saldosDaBaixa(double saldo, bool clienteInteiro)
{
    SaldoCliente = saldo;
    double selecionados = 0;
    // Uses the current balance, interest included, and skips titles where it is not positive.
    for (int i = 0; i < titulos_.size(); ++i)
        if (marcados_.contains(ChaveDe(titulos_[i])) && juros_[i].saldoAtual > 0)
            selecionados = os::roundMoney(selecionados + juros_[i].saldoAtual);
    SaldoTitulosSelecionados = selecionados;
    // With nothing marked the cheques pay every open title of the customer,
    // listed or not: the cheques are measured against all of them. Cash pays
    // only the listed titles and is measured against them.
    if (clienteInteiro && !decl_.porCliente && selecionados <= 0) {
        // A fresh query carrying only the customer, without the screen's filter. If the filter
        // shows 300.00 of a customer who owes 1000.00 in all, SaldoCliente becomes 1000.00 for
        // cheques and stays at 300.00 for cash.
        ConsultaTitulosReceber c;
        c.cliente = titulos_.first().cliente;
        db::Transaction tr(dm->Interbase);
        const QList<Titulo> abertos = ListarTitulosReceber(tr, c);
        tr.commit();
        const QDate hoje = HojeEstacao();
        const int grace = ParsisEmpresaAtual().inteiro(parsis::Coluna::JUROS_DIAS_ATRAZO);
        double aberto = 0;
        for (const Titulo& t : abertos)
            if (t.saldo > 0)
                aberto = os::roundMoney(aberto + CalcularJurosAtual(t, hoje, grace).saldoAtual);
        SaldoCliente = aberto;
    }
}

// Gathers the titles to pay, lets the form fill the payment into globals, then posts it from here
// in one logged operation. The form itself only collects data: ValorBaixa above zero is its sign
// to go on.
void TfrmListaContasReceber::baixaDinheiro()
{
    const double saldo = os::parseNumber(edtsaldo->text());
    if (saldo <= 0 || titulos_.isEmpty())
        return;
    // The settlement menus ask what "Baixar" asks.
    if (!SenhaBaixaTitulo())
        return;
    // Has to run before the titles are gathered, since the loop reads SaldoTitulosSelecionados to
    // choose between the marked titles and all listed ones.
    saldosDaBaixa(saldo, false);
    // The run: the titles this screen marked, or every listed one when it
    // marked none.
    PedidoBaixaDinheiro p;
    for (const Titulo& t : titulos_)
        if (t.saldo > 0 && (SaldoTitulosSelecionados <= 0 || marcados_.contains(ChaveDe(t))))
            p.titulos.append(t);
    // Falls back to the first title when no row is current; the list was already found not to be
    // empty.
    const Titulo& atual = titulos_[std::max(0, linhaAtual())];
    // The run's customer (the excess may become his advance); 0 when the
    // run spans several.
    ClienteAtual = !p.titulos.isEmpty()  ? p.titulos.first().cliente
                   : decl_.porCliente ? titulos_.first().cliente
                                      : atual.cliente;
    // One differing customer is enough to bring this to 0, and it stays there. Titles of customers
    // 7, 7 and 9 start with 7 and end with 0.
    for (const Titulo& t : p.titulos)
        if (t.cliente != ClienteAtual)
            ClienteAtual = 0;
    ReferenciaContaCorrente = ReferenciaPostagem(atual);
    // Cleared so that nothing from an earlier settlement reaches the form. ValorBaixa matters
    // most: left at 0 by a cancelled form, it skips the posting below.
    FormaPagamentoAtual = 0;
    DataBaixa.clear();
    ObservacaoDocumento.clear();
    ValorBaixa = 0;
    AdiantamentoBaixa.reset();
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmmov_contas_receber_baixa_titulo_com_dinheiro"), nullptr, true);
    }
    if (ValorBaixa > 0) {
        p.hoje = HojeEstacao();
        p.graceDias = ParsisEmpresaAtual().inteiro(parsis::Coluna::JUROS_DIAS_ATRAZO);
        p.valor = ValorBaixa;
        // A negative discount counts as none.
        p.desconto = std::max(0.0, DescontoBaixa);
        p.conta = ContaAtual;
        p.formaPagamento = FormaPagamentoAtual;
        p.data = QDate::fromString(DataBaixa, QStringLiteral("dd/MM/yyyy"));
        p.observacao = ObservacaoDocumento;
        // QuantidadeCopias carries the user's choice for the excess here, not a number of copies.
        // It is read only when there is an excess, because otherwise it may hold a value from some
        // other use.
        p.opcao = ValorExcedente > 0 ? static_cast<OpcaoExcedente>(QuantidadeCopias) : OpcaoExcedente::Nenhuma;
        p.troco = ValorExcedente;
        p.contaTroco = ContaTrocoBaixa;
        // Points into the global and takes no copy, so AdiantamentoBaixa may be reset only after
        // the posting has finished.
        if (AdiantamentoBaixa)
            p.adiantamento = &*AdiantamentoBaixa;
        OperarComLogReceber([&p](db::Transaction& tr) { return BaixarTitulosDinheiro(tr, p); }, true);
    }
    // Emptied whether or not a payment was posted, so the next form does not start with this
    // account, date or note.
    ContaAtual = 0;
    DataBaixa.clear();
    ObservacaoDocumento.clear();
    AdiantamentoBaixa.reset();
    // Also drops the marks and returns to the pending titles, even after a cancelled form.
    limpar();
}

// Only prepares the globals: the form it opens posts the settlement, and so nothing is posted from
// here on return. Unlike the cash settlement it leaves the marks in place, and FiltraTitulos shows
// them again.
void TfrmListaContasReceber::baixaCheques()
{
    const double saldo = os::parseNumber(edtsaldo->text());
    // Outside the list of one customer, the titles shown must all belong to the same one, because
    // the first title speaks for all of them below.
    if (saldo <= 0 || titulos_.isEmpty() || (!decl_.porCliente && !tituloUnicoCliente_))
        return;
    if (!SenhaBaixaTitulo())
        return;
    saldosDaBaixa(saldo, true);
    // Emptied first, because keys of an earlier settlement would otherwise be paid along. If it
    // stays empty, no open title is marked.
    TitulosMarcadosBaixaCheques.clear();
    for (const Titulo& t : titulos_)
        if (marcados_.contains(ChaveDe(t)) && t.saldo > 0)
            TitulosMarcadosBaixaCheques.append(ChaveDe(t));
    ClienteAtual = titulos_.first().cliente;
    ReferenciaContaCorrente = ReferenciaPostagem(titulos_.first());
    irParaLinha(0);
    const FiltroPesquisaEstruturado guardado = filtro_;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido"), nullptr, true);
    }
    // Put back before the reading, so the user returns to the same selection of titles.
    filtro_ = guardado;
    FiltraTitulos();
}

void TfrmListaContasReceber::alterar()
{
    // Administrators and those responsible for finance go straight through; any other user must
    // give the password.
    if (!UsuarioAdministrador && !UsuarioResponsavelFinanceiro() && !SolicitarSenhaPrevencao())
        return;
    if (titulos_.isEmpty()) {
        MensagemAtencao(decl_.porCliente ? QStringLiteral("Não Existem Títulos a serem Alterados do Cliente. Verifique...")
                                         : QStringLiteral("Não Existem Títulos a serem Alterados. Verifique..."));
        return;
    }
    guardaChaveTitulo();
    PermiteNovoCadastro = false;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmmov_contas_receber_alteracao"), nullptr, true);
    }
    FiltraTitulos();
}

void TfrmListaContasReceber::excluir()
{
    if (titulos_.isEmpty())
        return;
    if (!SenhaExclusaoTitulo())
        return;
    guardaChaveTitulo();
    // A copy, since the key and the values are still needed after the question and the deletion,
    // when the list is about to be replaced.
    const Titulo t = titulos_[linhaAtual()];
    bool temLinhas = false;
    {
        db::Transaction tr(dm->Interbase);
        // Payment lines are looked for only to choose the wording of the question. The transaction
        // is committed before asking, so none stays open while the user thinks.
        temLinhas = !LerLinhasTitulo(tr, ChaveDe(t)).isEmpty();
        tr.commit();
    }
    const QString pergunta =
        !temLinhas ? QStringLiteral("Confirma a exclusão permanente do registro?")
        : decl_.porCliente
            ? QStringLiteral("O Título do Cliente já foi Pago Parcialmente ou Integralmente.\rConfirma a exclusão "
                             "permanente do Título do Cliente e seus Pagamentos ?")
            : QStringLiteral("O Título já foi Pago Parcialmente ou Integralmente.\rConfirma a exclusão permanente do "
                             "Título e seus Pagamentos ?");
    if (!Confirmar(pergunta))
        return;
    // The mark is forgotten only when the deletion went through. After a failure the title is
    // still there and remains marked.
    if (OperarComLogReceber([&](db::Transaction& tr) {
            return ExcluirTitulosDocumento(tr, t.documento, t.cliente, t.numero, t.serie, t.seq, {t}, decl_.porCliente);
        }))
        marcados_.removeAll(ChaveDe(t));
    FiltraTitulos();
}

void TfrmListaContasReceber::limpar()
{
    desmarcarProprios();
    if (!decl_.porCliente)
        filtro_.limpar();
    // Checking the pending button runs FiltraTitulos through its callback. If it is already
    // checked, Qt signals no change, so the list has to be read directly.
    if (rbpendente->isChecked())
        FiltraTitulos();
    else
        rbpendente->setChecked(true);
}

// Opens the call for the customer of the current row, or for the chosen customer when the list is
// empty.
void TfrmListaContasReceber::sac()
{
    const int r = linhaAtual();
    const int anterior = cliente_;
    // A new call: the number left by another action here is no call's.
    AbrirChamadoCliente(r >= 0 ? titulos_[r].cliente : cliente_, 0);
    // The list of all customers has no customer of its own and so leaves 0.
    ClienteAtual = decl_.porCliente ? anterior : 0;
}

void TfrmListaContasReceber::contaAdiantamento()
{
    const int r = linhaAtual();
    const int cliente = r >= 0 ? titulos_[r].cliente : cliente_;
    int conta = 0;
    {
        db::Transaction tr(dm->Interbase);
        // If the customer has several advance accounts, the one with the lowest CADASTRO is
        // opened. With none, conta stays 0 and the key does nothing.
        db::Query q(tr, QStringLiteral("SELECT FIRST 1 CADASTRO FROM CONTA WHERE EMPRESA = :EMPRESA AND PESSOA = "
                                       ":CLIENTE AND TIPO_CONTA = 'Adiantamento Cliente' ORDER BY CADASTRO"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("CLIENTE", cliente);
        q.open();
        conta = q.isEmpty() ? 0 : q.field(0).asInt();
        tr.commit();
    }
    if (conta <= 0)
        return;
    ContaAtual = conta;
    PermiteNovoCadastro = false;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmcons_extrato_bancario"), nullptr, true);
    }
    // The account was set only for the statement form, and later forms must not inherit it.
    ContaAtual = 0;
}

void TfrmListaContasReceber::historicoCliente()
{
    const int r = linhaAtual();
    ClienteAtual = r >= 0 ? titulos_[r].cliente : cliente_;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
    }
    // For one customer the chosen one is put back, in case the form changed the global. The list
    // of all customers leaves the global as it stands.
    ClienteAtual = decl_.porCliente ? cliente_ : ClienteAtual;
}

// A click on a heading sorts by reading the titles again in the new order, not by moving grid
// rows, which keeps titulos_, juros_ and the grid aligned. Headings without an order of their own
// do nothing.
void TfrmListaContasReceber::ordenarPorColuna(int coluna)
{
    const QString campo = CampoColunaLista(DBGrid1, coluna);
    if (campo == QLatin1String("DESCONTO_BANCO") || (decl_.porCliente && campo == QLatin1String("NOME_CLIENTE")))
        return;
    const auto ordem = OrdemColunaReceber(campo, ParsisEmpresaAtual().texto(parsis::Coluna::TIPO_ORDENACAO_DATA_RECEBER));
    if (!ordem)
        return;
    DestacarColunaLista(DBGrid1, coluna);
    ordem_ = *ordem;
    FiltraTitulos();
}

// Every call starts from an empty filter. Cancelling clears the global too, so the list then shows
// the titles of all customers and does not return to the former filter.
void TfrmListaContasReceber::filtrar()
{
    filtro_.limpar();
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        Tfrmmov_contas_receber_opcao_filtro dialogo(this);
        if (ui::dialogService().execDialog(dialogo) != QDialog::Accepted)
            FiltroContasReceber.limpar();
    }
    // The dialog leaves its choice in the global. The screen works on its own copy, which stays as
    // it is if the global changes later.
    filtro_ = FiltroContasReceber;
    FiltraTitulos();
}

