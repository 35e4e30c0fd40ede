/*
 * Builds the widgets the receivables screens have in common and runs the small flows behind them:
 * checking typed codes and dates, looking up registries, storing with refusals shown, and filling
 * list grids. Several builders write the new controls into the screen's own members through double
 * pointers, so they must run before the functions that show values in those controls.
 * GradeListaTitulos keeps the field name and role of its columns in the header items, and the
 * filling, ordering and highlighting helpers read them back from there. The two storing helpers
 * commit first, then pass on the result, and turn an ErroReceber into a message and false.
 */
#include "receivables/campos_receber.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/menu_principal.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/screen.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QColor>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>

const ChaveTitulo& TituloEntregue::chave()
{
    // Later calls skip this block, so changes made to the globals after the first call do not
    // reach the key. The "0" in front lets a blank series convert to 0, while "2" becomes "02" and
    // gives 2; a series that is not a number also gives 0. The reference returned points into this
    // object and is valid as long as it lives.
    if (!chave_)
        chave_ = ChaveTitulo{TipoDocumento, ClienteAtual, NumeroDocumento,
                             (QStringLiteral("0") + SerieDocumento).toInt(), SequenciaDocumento};
    return *chave_;
}

CabecalhoReceber::CabecalhoReceber(QWidget* tela, QGridLayout* grade, int colunas)
    : tela_(tela), grade_(grade), colunas_(colunas)
{
}

void CabecalhoReceber::colocar(const QString& rotulo, QWidget* controle, int largura)
{
    // Wraps before placing, so a control is not split between rows. With 6 columns and the next
    // free cell at 5, a control 2 wide gives 5 + 2 > 6 and starts the next row at cell 0, leaving
    // cell 5 empty; one 1 wide gives 6 and still fits.
    if (coluna_ + largura > colunas_) {
        ++linha_;
        coluna_ = 0;
    }
    auto* caixa = new QVBoxLayout();
    caixa->setSpacing(0);
    caixa->addWidget(new QLabel(rotulo, tela_));
    caixa->addWidget(controle);
    grade_->addLayout(caixa, linha_, coluna_, 1, largura);
    coluna_ += largura;
}

QLineEdit* CabecalhoReceber::campo(const QString& rotulo, const QString& nome, int largura, bool somenteLeitura)
{
    auto* e = new QLineEdit(tela_);
    e->setObjectName(nome);
    // Events of the field pass through the screen's eventFilter before the field handles them,
    // which is how the screen can act on keys typed here.
    e->installEventFilter(tela_);
    if (somenteLeitura) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    colocar(rotulo, e, largura);
    return e;
}

void CamposChaveTituloNoCabecalho(CabecalhoReceber& cabecalho, const CamposChaveTitulo& campos)
{
    *campos.documento = cabecalho.campo(QStringLiteral("Doc"), QStringLiteral("edtdocumento"));
    *campos.numero = cabecalho.campo(QStringLiteral("Número"), QStringLiteral("edtnumero"));
    *campos.parcela = cabecalho.campo(QStringLiteral("Parcela"), QStringLiteral("edtparcela"));
    *campos.emissao = cabecalho.campo(QStringLiteral("Emissão"), QStringLiteral("edtemissao"));
    *campos.vencimento = cabecalho.campo(QStringLiteral("Vencimento"), QStringLiteral("edtvencimento"));
}

// Follows the double pointers to the controls as they are now, so CamposChaveTituloNoCabecalho
// must already have filled the screen's members. A date the title lacks shows as blank text.
void MostrarChaveTitulo(const CamposChaveTitulo& campos, const Titulo& t)
{
    const auto data = [](const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); };
    (*campos.documento)->setText(t.documento);
    (*campos.numero)->setText(QString::number(t.numero));
    (*campos.parcela)->setText(QString::number(t.seq));
    (*campos.emissao)->setText(data(t.emissao));
    (*campos.vencimento)->setText(data(t.vencimento));
}

void TeclasTelaTitulo(ui::Screen* tela, const std::function<void()>& f6, const std::function<int()>& cliente)
{
    tela->keys().addAction({Qt::Key_F6, Qt::NoModifier, f6});
    tela->keys().addAction({Qt::Key_F10, Qt::NoModifier, [tela] { tela->close(); }});
    tela->keys().addAction({Qt::Key_F2, Qt::NoModifier, [tela, cliente] {
                                RestaurarTelaAtiva restaurar{tela->windowTitle()};
                                AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
                                // Runs after AbrirFormulario returns, so the value from `cliente`
                                // replaces whatever customer was left in the global meanwhile.
                                // With no `cliente` given, ClienteAtual stays as the history form
                                // left it.
                                if (cliente)
                                    ClienteAtual = cliente();
                            }});
}

// A refusal thrown by `operacao` or by the commit skips the history, so no history is written for
// an operation that was not stored. By the time the catch block shows its message, the transaction
// object has already been destroyed, so it is not held while the user reads.
bool OperarComLogReceber(const std::function<ResultadoReceber(db::Transaction&)>& operacao, bool esperando)
{
    try {
        if (esperando)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        const ResultadoReceber r = operacao(tr);
        tr.commit();
        // Every setOverrideCursor needs its own restore, because Qt stacks these cursors. The
        // refusal path restores before its message, so the dialog does not appear under the wait
        // cursor.
        if (esperando)
            QApplication::restoreOverrideCursor();
        GravarLogsReceber(r);
    } catch (const ErroReceber& e) {
        if (esperando)
            QApplication::restoreOverrideCursor();
        MensagemAtencao(e.mensagem());
        return false;
    }
    return true;
}

void MaiusculasAoDigitar(QLineEdit* campo)
{
    // textEdited comes from the user's typing and not from setText, so the setText below does not
    // call this handler again; for the same reason, text set by code keeps its case.
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString& t) {
        // setText moves the cursor to the end, so the position is saved and put back. Typing "b"
        // between the letters of "AC" gives "AbC" with the cursor at 2; it becomes "ABC" with the
        // cursor still at 2, and typing goes on in the middle.
        const int p = campo->cursorPosition();
        campo->setText(t.toUpper());
        campo->setCursorPosition(p);
    });
}

void PreencherOcorrenciasReceber(db::Transaction& tr, const ChaveTitulo& chave, QTableWidget* grade,
                                 bool recentesPrimeiro)
{
    // The LEFT JOIN keeps an occurrence whose code is not in the registry, with no description. In
    // the newest-first order, ITEM DESC settles the order of occurrences of the same day.
    db::Query q(tr, QStringLiteral("SELECT I.ITEM, I.DATA, I.VALOR, I.OCORRENCIA_TITULO, O.DESCRICAO, I.OBSERVACAO FROM "
                                   "IT_RECEBER_OCORRENCIA_TITULO I LEFT JOIN OCORRENCIA_TITULO O ON O.EMPRESA = "
                                   "I.EMPRESA AND O.CADASTRO = I.OCORRENCIA_TITULO WHERE I.EMPRESA = :EMPRESA AND "
                                   "I.DOCUMENTO = :DOCUMENTO AND I.CLIENTE = :CLIENTE AND I.NUMERO = :NUMERO AND "
                                   "I.SERIE = :SERIE AND I.SEQ = :SEQ ")
                        + (recentesPrimeiro ? QStringLiteral("ORDER BY I.DATA DESC, I.ITEM DESC")
                                            : QStringLiteral("ORDER BY I.ITEM")));
    VincularChaveTitulo(q, chave);
    q.open();
    // The numbers follow the SELECT list: 6 fields, DATA at index 1 and VALOR at index 2. A change
    // to the order of the fields must change them too.
    PreencherGradeConsulta(q, grade, 6, 1, 2);
}

void PreencherGradeConsulta(db::Query& q, QTableWidget* grade, int colunas, int colunaData, int colunaValor,
                            const std::function<QColor(const db::Query&)>& cor)
{
    // Drops the old rows but keeps the columns and their titles, so the grid must have its columns
    // set beforehand.
    grade->setRowCount(0);
    for (q.first(); !q.eof(); q.next()) {
        const int r = grade->rowCount();
        grade->insertRow(r);
        // Asked once per row while the query stands on it. An invalid QColor, from `cor` or
        // because none was given, leaves the grid's default text colour.
        const QColor corLinha = cor ? cor(q) : QColor();
        for (int c = 0; c < colunas; ++c) {
            QString texto = q.field(c).asString();
            // A null date keeps the text read by asString instead of being formatted as a day. An
            // index outside 0 to `colunas` - 1 matches no column, which is how a query without a
            // date or a value can use this function.
            if (c == colunaData && !q.field(c).isNull())
                texto = q.field(c).asDate().toString(QStringLiteral("dd/MM/yyyy"));
            else if (c == colunaValor)
                texto = FormatarValorReceber(q.field(c).asDouble());
            auto* item = new QTableWidgetItem(texto);
            if (corLinha.isValid())
                item->setForeground(corLinha);
            grade->setItem(r, c, item);
        }
    }
}

bool GravarObservacaoReceber(Titulo& lido, const QString& observacao, double taxaJurosMensal)
{
    try {
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        const ResultadoReceber r = GravarObservacaoTitulo(tr, lido, observacao, taxaJurosMensal);
        tr.commit();
        // Placed after the commit, so a commit that throws leaves this assignment undone. The
        // remark comes from the stored result and not from the text typed; value(0) gives an empty
        // title instead of failing if the result holds none. Unlike OperarComLogReceber, no
        // history is written here.
        lido.observacao = r.titulos.value(0).observacao;
    } catch (const ErroReceber& e) {
        MensagemAtencao(e.mensagem());
        return false;
    }
    return true;
}

QString TextoRegistroNumerado(const QString& sql, int numero, const std::function<QString(const db::Query&)>& texto)
{
    db::Transaction tr(dm->Interbase);
    db::Query q(tr, sql);
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    // `texto` runs while the query is open on its first row, before the commit, and is not called
    // when there is no row. It must return its own text and keep no reference to the query, which
    // ends with this function.
    const QString r = q.isEmpty() ? QString() : texto(q);
    tr.commit();
    return r;
}

QTableWidget* GradeListaTitulos(QWidget* tela, const QList<ColunaGradeLista>& colunas)
{
    auto* grade = new QTableWidget(tela);
    grade->setObjectName(QStringLiteral("DBGrid1"));
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->verticalHeader()->setVisible(false);
    grade->verticalHeader()->setDefaultSectionSize(20);
    grade->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: black; color: white; }"));
    grade->setColumnCount(static_cast<int>(colunas.size()));
    for (int i = 0; i < grade->columnCount(); ++i) {
        // The header item is the record of what the column means: UserRole holds the field name
        // that CampoColunaLista returns, and UserRole + 1 holds the role as an integer for
        // PreencherLinhaTituloLista. Replacing a header item without copying both would break the
        // ordering and the filling of that column.
        auto* h = new QTableWidgetItem(QString::fromUtf8(colunas[i].titulo));
        h->setData(Qt::UserRole, QString::fromLatin1(colunas[i].campo));
        h->setData(Qt::UserRole + 1, static_cast<int>(colunas[i].papel));
        grade->setHorizontalHeaderItem(i, h);
        grade->setColumnWidth(i, colunas[i].largura);
    }
    // Without this policy the grid would not emit customContextMenuRequested, the signal
    // LigarGradeLista uses to open the menu.
    grade->setContextMenuPolicy(Qt::CustomContextMenu);
    return grade;
}

QLineEdit* CampoLeituraLista(QWidget* pai, const QString& nome, bool valor)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    if (valor) {
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(120);
    }
    return e;
}

void ReferenciaObservacaoLista(QWidget* tela, QGridLayout* detalhe, QLineEdit** referencia, QLineEdit** observacao)
{
    *referencia = CampoLeituraLista(tela, QStringLiteral("edtreferencia"), false);
    *observacao = CampoLeituraLista(tela, QStringLiteral("edtobservacao"), false);
    detalhe->addWidget(new QLabel(QStringLiteral("Referência do Título"), tela), 0, 0);
    detalhe->addWidget(*referencia, 0, 1);
    detalhe->addWidget(new QLabel(QStringLiteral("Observações do Título"), tela), 1, 0);
    detalhe->addWidget(*observacao, 1, 1);
}

QString CampoColunaLista(const QTableWidget* grade, int coluna)
{
    // The column must exist and have a header item, as GradeListaTitulos makes them;
    // horizontalHeaderItem gives null otherwise and is used here without a test.
    return grade->horizontalHeaderItem(coluna)->data(Qt::UserRole).toString();
}

// A column of -1, as ColunaDoCampoLista returns for an unknown field, matches nothing and sets
// every title to white.
void DestacarColunaLista(QTableWidget* grade, int coluna)
{
    for (int c = 0; c < grade->columnCount(); ++c)
        grade->horizontalHeaderItem(c)->setForeground(c == coluna ? Qt::blue : Qt::white);
}

int ColunaDoCampoLista(const QTableWidget* grade, const QString& campo)
{
    // The comparison is exact, capitals included, and the first column that matches wins if two
    // show the same field.
    for (int c = 0; c < grade->columnCount(); ++c)
        if (CampoColunaLista(grade, c) == campo)
            return c;
    return -1;
}

namespace {

// The text of one cell and its alignment. `numero` is true by default, so a cell built from its
// text alone is aligned right; texts and dates pass false explicitly.
struct CelulaLista {
    QString texto;
    bool numero = true;
};

CelulaLista CelulaTituloLista(PapelColunaLista papel, const LinhaTituloLista& t)
{
    const auto data = [](const QDate& d) -> CelulaLista {
        return {d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(), false};
    };
    const auto valor = [](double v) -> CelulaLista { return {FormatarValorReceber(v)}; };
    switch (papel) {
    case PapelColunaLista::Documento:
        return {t.documento, false};
    case PapelColunaLista::Nome:
        return {t.nome, false};
    case PapelColunaLista::Numero:
        return {QString::number(t.numero)};
    case PapelColunaLista::Serie:
        return {t.serie, false};
    case PapelColunaLista::Parcela:
        return {QString::number(t.seq)};
    case PapelColunaLista::Emissao:
        return data(t.emissao);
    case PapelColunaLista::Vencimento:
        return data(t.vencimento);
    case PapelColunaLista::Valor:
        return valor(t.valor);
    case PapelColunaLista::DataBaixa:
        return data(t.dataBaixa);
    case PapelColunaLista::ValorBaixa:
        return valor(t.valorBaixa);
    case PapelColunaLista::Juros:
        return valor(t.juros);
    case PapelColunaLista::Desconto:
        return valor(t.desconto);
    case PapelColunaLista::Atraso:
        // Zero and negative days give an empty cell, so a title not yet late shows nothing instead
        // of 0; 1 shows as "1".
        return {t.atraso >= 1 ? QString::number(t.atraso) : QString()};
    case PapelColunaLista::Saldo:
        return valor(t.saldo);
    case PapelColunaLista::Marca:
        return {t.marca ? QStringLiteral("Sim") : QStringLiteral("Não"), false};
    }
    // Reached when the role read from the header is outside the enum; the cell is then left empty.
    return {};
}

} // namespace

// Sets the cells of a row that must already be in the grid; it inserts none. setItem replaces the
// item a cell held, so the same row can be filled again after its title changes.
void PreencherLinhaTituloLista(QTableWidget* grade, int linha, const LinhaTituloLista& t, const QDate& hoje,
                               bool atrasoEmDestaque)
{
    QColor cor = Qt::black;
    // The order of the tests decides the colour: a mark wins over everything, even on a settled
    // title. Any balance other than 0, negative ones included, counts as open. With today 10/03,
    // an open title due 09/03 is red, and one due 10/03 is still black because the comparison is
    // strict.
    if (t.marcado)
        cor = Qt::blue;
    else if (t.saldo != 0)
        cor = t.vencimento < hoje ? Qt::red : Qt::black;
    else
        cor = QColor(128, 0, 128);
    for (int c = 0; c < grade->columnCount(); ++c) {
        // A header item with no role stored reads as 0, which is PapelColunaLista::Documento.
        const auto papel = static_cast<PapelColunaLista>(grade->horizontalHeaderItem(c)->data(Qt::UserRole + 1).toInt());
        const CelulaLista cel = CelulaTituloLista(papel, t);
        auto* item = new QTableWidgetItem(cel.texto);
        // The highlight applies to the days-late cell alone and replaces the row's colour there,
        // including the blue of a marked row.
        item->setForeground(papel == PapelColunaLista::Atraso && atrasoEmDestaque ? QColor(128, 0, 0) : cor);
        if (cel.numero)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grade->setItem(linha, c, item);
    }
}

OpcoesSituacaoLista OpcoesSituacaoListaTitulos(QWidget* tela, QBoxLayout* layout, const QString& estilo,
                                               const MembrosSituacaoLista& membros,
                                               const std::function<void()>& aoEscolher)
{
    auto* opcoes = new QHBoxLayout();
    const auto opcao = [tela](const QString& texto, const QString& nome) {
        auto* rb = new QRadioButton(texto, tela);
        rb->setObjectName(nome);
        return rb;
    };
    OpcoesSituacaoLista r;
    r.pendente = opcao(QStringLiteral("( F7 ) Exibir Somente os Pendentes"), QStringLiteral("rbpendente"));
    r.pago = opcao(QStringLiteral("( F8 ) Exibir Somente os Já Pagos"), QStringLiteral("rbpago"));
    r.todos = opcao(QStringLiteral("( F9 ) Exibir todos os Títulos"), QStringLiteral("rbtodos"));
    // Checked before the signals are connected below, so `aoEscolher` does not run while the row
    // is being built. The screen has to load its first list itself.
    r.pendente->setChecked(true);
    for (QRadioButton* rb : {r.pendente, r.pago, r.todos}) {
        if (!estilo.isEmpty())
            rb->setStyleSheet(estilo);
        opcoes->addWidget(rb);
        // A change of option emits toggled twice, once for the button switched off and once for
        // the one switched on; the test on `ligado` makes it a single run. Choosing the option
        // already checked emits nothing and so does not reload.
        QObject::connect(rb, &QRadioButton::toggled, tela, [aoEscolher](bool ligado) {
            if (ligado)
                aoEscolher();
        });
    }
    opcoes->addStretch();
    r.funcoes = new QLabel(tela);
    r.funcoes->setObjectName(QStringLiteral("lblfuncoes"));
    r.funcoes->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    opcoes->addWidget(r.funcoes);
    layout->addLayout(opcoes);
    *membros.pendente = r.pendente;
    *membros.pago = r.pago;
    *membros.todos = r.todos;
    *membros.funcoes = r.funcoes;
    return r;
}

// The reactions are copied into the connections, so `reacoes` may be a temporary. Of these,
// `antesDoMenu` alone is tested before it is called; the others must be set, since calling an
// empty std::function throws.
MenuGradeLista LigarGradeLista(ui::Screen* tela, QTableWidget* grade, const ReacoesGradeLista& reacoes)
{
    auto* menu = new QMenu(tela);
    QAction* selecionar = menu->addAction(QStringLiteral("Selecionar o Registro Corrente..."));
    QObject::connect(selecionar, &QAction::triggered, tela, [f = reacoes.selecionar] { f(); });
    QObject::connect(grade, &QWidget::customContextMenuRequested, tela,
                     [grade, menu, antes = reacoes.antesDoMenu](const QPoint& p) {
                         if (antes)
                             antes();
                         // `antes` has already run, so it can adjust the options for the current
                         // row before they are seen. The point comes in viewport coordinates,
                         // below the column titles, and so is mapped from the viewport; popup
                         // returns at once without waiting for a choice.
                         menu->popup(grade->viewport()->mapToGlobal(p));
                     });
    // Follows the selection and not the mouse, so moving with the arrows or through
    // IrParaLinhaLista also shows the new row.
    QObject::connect(grade, &QTableWidget::itemSelectionChanged, tela, reacoes.mostrar);
    QObject::connect(grade, &QTableWidget::cellDoubleClicked, tela, [f = reacoes.acao] { f(); });
    AoEnterNoCampo(tela, grade, reacoes.acao);
    QObject::connect(grade->horizontalHeader(), &QHeaderView::sectionClicked, tela, reacoes.ordenar);
    // The connections hold the menu by pointer, so options the screen adds to it afterwards appear
    // as well.
    return {menu, selecionar};
}

void TeclasListaTitulos(ui::Screen* tela, const OpcoesSituacaoLista& opcoes, const std::function<void()>& historico,
                        const std::function<void()>& adiantamento)
{
    tela->keys().addAction({Qt::Key_F2, Qt::NoModifier, historico});
    tela->keys().addAction({Qt::Key_F4, Qt::NoModifier, adiantamento});
    // Goes through the radio button so that its toggled signal runs the screen's reaction, just as
    // a click would. Pressing the key of the option already in force does nothing.
    tela->keys().addAction({Qt::Key_F7, Qt::NoModifier, [r = opcoes.pendente] { r->setChecked(true); }});
    tela->keys().addAction({Qt::Key_F8, Qt::NoModifier, [r = opcoes.pago] { r->setChecked(true); }});
    tela->keys().addAction({Qt::Key_F9, Qt::NoModifier, [r = opcoes.todos] { r->setChecked(true); }});
}

int LinhaAtualLista(const QTableWidget* grade, int linhas)
{
    const int r = grade->currentRow();
    // The grid's current row can be -1, or lie past the titles held. With 3 titles, a current row
    // of -1 or 5 gives 0 and a current row of 2 gives 2; with no titles the result is -1, which
    // callers must test before using it as an index.
    return r >= 0 && r < linhas ? r : (linhas == 0 ? -1 : 0);
}

void IrParaLinhaLista(QTableWidget* grade, int linha)
{
    if (linha >= 0 && linha < grade->rowCount())
        grade->setCurrentCell(linha, 0);
}

std::optional<int> PesquisarCodigoReceber(const QString& tituloTela, const QString& indiceNome,
                                        const QString& indiceFantasia, const QString& consulta)
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = indiceNome;
    pedido.indiceAlternativo = indiceFantasia;
    RespostaPesquisa r;
    {
        RestaurarTelaAtiva restaurar{tituloTela};
        r = Pesquisar(pedido, [consulta] { AbrirFormulario(consulta, nullptr, true); });
    }
    // Unlike PesquisarNoCampo, this returns whatever code was chosen, with no test that it is
    // above 0.
    if (!r.escolheu())
        return std::nullopt;
    return r.codigo;
}

QTimer* DicaListaTitulos(QWidget* tela, QLabel* funcoes, const std::function<QStringList()>& textos,
                         QLabel* rotuloSaldo, QLineEdit* saldo)
{
    auto* dica = new QTimer(tela);
    dica->setInterval(1700);
    QObject::connect(dica, &QTimer::timeout, tela, [funcoes, textos, rotuloSaldo, saldo, contador = 0]() mutable {
        // Asked again at each tick, so the texts can change with the state of the screen while the
        // timer runs.
        const QStringList t = textos();
        // Counts from 1 to twice the number of texts, and (contador - 1) / 2 picks the text. With
        // 2 texts the counter goes 1, 2, 3, 4, 1 and the index 0, 0, 1, 1, 0, so a text lasts two
        // ticks, one visible and one hidden. With no texts it stays at 1 and value() gives an
        // empty text; if the list shrinks, the counter returns to 1.
        contador = contador >= 2 * t.size() ? 1 : contador + 1;
        funcoes->setVisible(!funcoes->isVisible());
        funcoes->setText(t.value((contador - 1) / 2));
        // `saldo` is used without its own test, so it must be given whenever `rotuloSaldo` is.
        // While the balance is hidden the caption is left as it is.
        if (rotuloSaldo && !saldo->isHidden())
            rotuloSaldo->setVisible(funcoes->isVisible());
    });
    return dica;
}

RodapeObservacao RodapeObservacaoReceber(QWidget* tela, QBoxLayout* layout, int tamanho,
                                         const QList<QPair<QString, QString>>& botoes)
{
    auto* rodape = new QHBoxLayout();
    rodape->addWidget(new QLabel(QStringLiteral("Obs.:"), tela));
    auto* observacao = new QLineEdit(tela);
    observacao->setObjectName(QStringLiteral("edtobservacao"));
    observacao->setMaxLength(tamanho);
    MaiusculasAoDigitar(observacao);
    rodape->addWidget(observacao, 1);
    const QList<QPushButton*> b = BotoesReceber(tela, rodape, botoes);
    layout->addLayout(rodape);
    return {observacao, b};
}

QTableWidget* GradeEmGrupoReceber(QWidget* tela, QBoxLayout* linha, const QString& grupo, const QString& nome,
                                  const QStringList& titulos, const QList<int>& larguras)
{
    auto* caixa = new QGroupBox(grupo, tela);
    auto* layout = new QVBoxLayout(caixa);
    // The group box is the grid's parent, but the screen is still passed as `tela`, so the grid's
    // keys go to the screen's filter and not to the box.
    QTableWidget* grade = GradeLeituraReceber(tela, caixa, nome, titulos, larguras);
    grade->setMaximumHeight(110);
    layout->addWidget(grade);
    linha->addWidget(caixa);
    return grade;
}

QTableWidget* GradeLeituraReceber(QWidget* tela, QWidget* pai, const QString& nome, const QStringList& titulos,
                                  const QList<int>& larguras)
{
    auto* g = new QTableWidget(pai);
    g->setObjectName(nome);
    g->setColumnCount(titulos.size());
    g->setHorizontalHeaderLabels(titulos);
    // The list of widths may be shorter or longer than the titles. With 4 titles and widths 60, 0,
    // 80, the first column gets 60, the third 80, and the second and fourth keep the default.
    for (int i = 0; i < larguras.size() && i < titulos.size(); ++i)
        if (larguras[i] > 0)
            g->setColumnWidth(i, larguras[i]);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setVisible(false);
    g->installEventFilter(tela);
    return g;
}

bool LerContaNosCampos(QLineEdit* codigo, QLineEdit* descricao, const QString& rotulo, bool abreCadastro)
{
    db::Transaction tr(dm->Interbase);
    const auto c = LerContaReceber(tr, InteiroDigitadoReceber(codigo));
    // Ends the transaction before CodigoDigitadoNoCampo, which may show a message, so no
    // transaction stays open while the user answers it.
    tr.commit();
    // nullopt means the code was not found, while an account found with an empty description still
    // passes a value. A blank field is also looked up, as code 0; CodigoDigitadoNoCampo receives
    // the field itself and tells blank from unknown.
    return CodigoDigitadoNoCampo(codigo, descricao, rotulo, c ? std::optional<QString>(c->descricao) : std::nullopt,
                                 abreCadastro);
}

bool LerCadastroNosCampos(const CadastroCodigo& cadastro, QLineEdit* codigo, QLineEdit* nome, const QString& rotulo,
                          bool abreCadastro)
{
    // Same order as LerContaNosCampos: read, commit, and then report to the fields.
    db::Transaction tr(dm->Interbase);
    const auto b = BuscarCadastro(tr, cadastro, InteiroDigitadoReceber(codigo));
    tr.commit();
    return CodigoDigitadoNoCampo(codigo, nome, rotulo, b ? std::optional<QString>(b->nome) : std::nullopt,
                                 abreCadastro);
}

bool LerBancoNosCampos(QLineEdit* codigo, QLineEdit* nome, const QString& rotulo, bool abreCadastro)
{
    return LerCadastroNosCampos(cadastros::banco(), codigo, nome, rotulo, abreCadastro);
}

void ConferirDataDigitada(QLineEdit* campo, const QString& mensagem)
{
    const QString texto = campo->text();
    // A day that does not exist fails as well: "31/02/2024" has the right shape but no valid date,
    // so it is told and cleared. A text with separators alone, such as "  /  /    ", holds no
    // digit and is cleared without a message.
    if (QDate::fromString(texto, QStringLiteral("dd/MM/yyyy")).isValid())
        return;
    bool temDigito = false;
    for (QChar c : texto)
        temDigito = temDigito || c.isDigit();
    if (temDigito)
        MensagemAtencao(mensagem + texto);
    campo->clear();
}

bool PesquisarNoCampo(const CadastroCodigo& cadastro, QLineEdit* codigo, QLineEdit* descricao,
                      const QString& tituloTela)
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = cadastro.indiceNome;
    pedido.indiceAlternativo = cadastro.indiceAlternativo;
    pedido.texto = descricao ? descricao->text() : QString();
    RespostaPesquisa resposta;
    {
        RestaurarTelaAtiva restaurar{tituloTela};
        const QString classe = cadastro.classeConsulta;
        resposta = Pesquisar(pedido, [classe] { AbrirFormulario(classe, nullptr, true); });
    }
    // A code of 0 or less counts as no choice, and the field keeps what was typed.
    if (!resposta.escolheu() || resposta.codigo <= 0)
        return false;
    // Changes the code alone. The description still shows the old text until the caller reads the
    // new code, for instance through LerCadastroNosCampos.
    codigo->setText(QString::number(resposta.codigo));
    return true;
}

// The text is trimmed first because a space after the "0" would make the conversion fail. " 12 "
// becomes "012" and gives 12, in base 10 despite the leading zero; an empty field gives 0. "-5"
// becomes "0-5", which is no number and also gives 0, as do letters and values too large for an
// int.
int InteiroDigitadoReceber(const QLineEdit* campo) { return (QStringLiteral("0") + campo->text().trimmed()).toInt(); }

QDate DataDigitadaReceber(const QLineEdit* campo)
{
    // Uses the same format as ConferirDataDigitada, so a text that check let stand is read here as
    // a valid date, and a field it cleared gives an invalid one.
    return QDate::fromString(campo->text(), QStringLiteral("dd/MM/yyyy"));
}

void FolhaChequeEmLinhaReceber(QWidget* tela, QBoxLayout* linha, const QString& rotuloBanco,
                               const FolhaChequeEmLinha& campos)
{
    *campos.banco = CampoEmLinhaReceber(tela, linha, rotuloBanco, QStringLiteral("edtbanco"), 55);
    // The fields join the row in the order of these calls, so moving one changes the layout. The
    // local copies are there to set properties without going through the double pointers again.
    QLineEdit* nome = *campos.nomeBanco =
        CampoEmLinhaReceber(tela, linha, QStringLiteral("Nome do Banco"), QStringLiteral("edtnome_banco"), 150);
    nome->setReadOnly(true);
    nome->setFocusPolicy(Qt::NoFocus);
    QLineEdit* agencia = *campos.agencia =
        CampoEmLinhaReceber(tela, linha, QStringLiteral("Agência"), QStringLiteral("edtagencia"), 70);
    // The limit also cuts text pasted or set by code, not just typing.
    agencia->setMaxLength(10);
    QLineEdit* conta = *campos.numeroConta =
        CampoEmLinhaReceber(tela, linha, QStringLiteral("Nº Conta"), QStringLiteral("edtnumero_conta"), 100);
    conta->setMaxLength(15);
    *campos.numeroCheque =
        CampoEmLinhaReceber(tela, linha, QStringLiteral("Nº Cheque"), QStringLiteral("edtnumero_cheque"), 80);
}

bool TeclaAgenciaFolhaCheque(QObject* objeto, const QKeyEvent* tecla, QLineEdit* banco, QLineEdit* agencia)
{
    // Left inside the text returns false, so the field moves its own cursor as usual. It takes
    // over at position 0, where the cursor has nowhere further to go; the screen's filter should
    // pass the true on so that the key is not handled twice.
    if (objeto != agencia || tecla->key() != Qt::Key_Left || agencia->cursorPosition() != 0)
        return false;
    banco->setFocus();
    return true;
}

void EnterNaAgenciaFolhaCheque(ui::Screen* tela, QLineEdit* banco, QLineEdit* agencia,
                               const std::function<void()>& fimDaLista)
{
    AoEnterNoCampo(tela, agencia, [tela, banco, fimDaLista] {
        // The bank is read when Enter is pressed, not when the key is connected. A bank of spaces
        // counts as blank, and `fimDaLista` must be set because it is called without a test.
        if (banco->text().trimmed().isEmpty())
            fimDaLista();
        else
            tela->keys().moveFocus(true);
    });
}

QTableView* GradeChequesReceber(QWidget* tela, const QString& nome)
{
    // A view without rows or columns of its own: it shows nothing until the screen gives it a
    // model, which also supplies the column titles.
    auto* g = new QTableView(tela);
    g->setObjectName(nome);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->installEventFilter(tela);
    return g;
}

void BotoesRodapeReceber(QWidget* tela, QBoxLayout* raiz, const QList<BotaoRodapeReceber>& botoes)
{
    auto* linha = new QHBoxLayout();
    QList<QPair<QString, QString>> nomes;
    for (const BotaoRodapeReceber& b : botoes)
        nomes.append({b.texto, b.nome});
    const QList<QPushButton*> lista = BotoesReceber(tela, linha, nomes);
    // Pairs buttons and members by position, so it relies on BotoesReceber returning one button
    // per name in the order given. The members are filled when this function returns, and the
    // screen connects its clicks after that.
    for (int i = 0; i < botoes.size(); ++i)
        *botoes[i].botao = lista[i];
    raiz->addLayout(linha);
}
