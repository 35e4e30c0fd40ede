#include "maintenance/usql.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "maintenance/dialogos_manutencao.h"
#include "services/erros.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/statement_kind.h"
#include "platform/db/transaction.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString ReferenciaSql = QStringLiteral("Comando SQL");

void registrar(const QString& status, const QString& texto)
{
    GravarLogSistema(UsuarioAtual, TelaAtual, ReferenciaSql, status,
                     QStringLiteral("Estação: ") + ObterNomeComputador() + QStringLiteral(" - ") + texto);
}

QToolButton* botao(QWidget* dono, const char* nome, const QString& texto, const QString& dica)
{
    auto* b = new QToolButton(dono);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(texto);
    b->setToolTip(dica);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(90);
    return b;
}

void desfazer(db::Transaction& tr)
{
    if (!tr.isActive())
        return;
    try {
        tr.rollback();
    } catch (const std::exception&) {
    }
}

} // namespace

QString MascararSenhasSql(const QString& sql)
{
    static const QString literal = QStringLiteral("'(?:[^']|'')*'");
    static const QString mascara = QStringLiteral("'****'");
    static const QRegularExpression senha(QStringLiteral("\\b(PASSWORD|\\w*SENHA\\w*|\\w*PASSWORD\\w*)(\\s*(?:=|<>|!=|LIKE)?\\s*)")
                                              + literal,
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression insercao(QStringLiteral("\\bINSERT\\b[^(]*\\([^)]*(SENHA|PASSWORD)[^)]*\\)"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression qualquer(literal);
    QString r = sql;
    r.replace(senha, QStringLiteral("\\1\\2") + mascara);
    // An insert naming a password column: its values are not told apart, all are masked.
    const QRegularExpressionMatch m = insercao.match(r);
    if (m.hasMatch())
        r = r.left(m.capturedEnd()) + r.mid(m.capturedEnd()).replace(qualquer, mascara);
    return r;
}

Tfrmsql::Tfrmsql(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmsql"));
    setWindowTitle(QStringLiteral("Kelmaris Duzadora - Suporte Técnico ( SQL )..."));
    TituloTelaAtiva = windowTitle();

    resql = new QTextEdit(this);
    resql->setObjectName(QStringLiteral("resql"));
    resql->setAcceptRichText(false);
    resql->setTabChangesFocus(true);
    resql->installEventFilter(this);
    query = new QStandardItemModel(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(query);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);

    sbexecutar = botao(this, "sbexecutar", QStringLiteral("&Executar"), QStringLiteral("Executar o SQL"));
    sblimpar = botao(this, "sblimpar", QStringLiteral("&Limpar"), QStringLiteral("Limpar ( cancelar ) o SQL"));
    sbanterior = botao(this, "sbanterior", QStringLiteral("&Anterior"), QStringLiteral("Registro anterior"));
    sbprimeiro = botao(this, "sbprimeiro", QStringLiteral("&Primeiro"), QStringLiteral("Primeiro registro"));
    sbproximo = botao(this, "sbproximo", QStringLiteral("Pró&ximo"), QStringLiteral("Próximo registro"));
    sbultimo = botao(this, "sbultimo", QStringLiteral("Últi&mo"), QStringLiteral("Último registro"));
    sbsair = botao(this, "sbsair", QStringLiteral("&Sair"), QStringLiteral("Sair do suporte técnico"));
    connect(sbexecutar, &QToolButton::clicked, this, &Tfrmsql::sbexecutarClick);
    connect(sblimpar, &QToolButton::clicked, this, &Tfrmsql::sblimparClick);
    connect(sbprimeiro, &QToolButton::clicked, this, [this] { irPara(0); });
    connect(sbultimo, &QToolButton::clicked, this, [this] { irPara(query->rowCount() - 1); });
    connect(sbanterior, &QToolButton::clicked, this, [this] { irPara(DBGrid1->currentIndex().row() - 1); });
    connect(sbproximo, &QToolButton::clicked, this, [this] { irPara(DBGrid1->currentIndex().row() + 1); });
    connect(sbsair, &QToolButton::clicked, this, &QDialog::close);

    ui::Screen::declareButtonRole(sbsair, ui::Screen::ButtonRole::ClosesWindow);
    // "Limpar" drops the statement being typed: the screen is cleared.
    ui::Screen::declareButtonRole(sblimpar, ui::Screen::ButtonRole::ClosesWindow);
    auto* botoes = new QVBoxLayout;
    for (QToolButton* b : {sbexecutar, sblimpar, sbanterior, sbprimeiro, sbproximo, sbultimo})
        botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(sbsair);
    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(resql, 1);
    esquerda->addWidget(DBGrid1, 2);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(esquerda, 1);
    layout->addLayout(botoes);
    resize(1000, 640);
    resql->setFocus();
}

Tfrmsql::~Tfrmsql() = default;

void Tfrmsql::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (!VerificarAcessoNaPrimeiraVez(this, verificado_))
        return;
    // Only a logged administrator; the support password was asked by the
    // menu that opened the window.
    SomenteAdministrador(this, UsuarioAtual > 0 && UsuarioAdministrador && dm,
                         QStringLiteral("O Prompt de Comando SQL é exclusivo dos usuários administradores."));
}

bool Tfrmsql::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == resql && evento->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        const QString texto = tecla->text();
        if (texto.size() == 1 && texto.at(0) >= QLatin1Char('a') && texto.at(0) <= QLatin1Char('z')
            && !(tecla->modifiers() & Qt::ControlModifier)) {
            MensagemAtencao(QStringLiteral("Utilize somente letras maiúsculas no SQL."));
            return true;
        }
        if (tecla->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void Tfrmsql::sblimparClick()
{
    resql->clear();
    resql->moveCursor(QTextCursor::Start);
    resql->setFocus();
}

void Tfrmsql::irPara(int linha)
{
    if (query->rowCount() == 0)
        return;
    linha = qBound(0, linha, query->rowCount() - 1);
    DBGrid1->setCurrentIndex(query->index(linha, qMax(DBGrid1->currentIndex().column(), 0)));
}

void Tfrmsql::sbexecutarClick()
{
    const QString texto = resql->toPlainText().trimmed();
    if (texto.isEmpty()) {
        resql->setFocus();
        return;
    }
    // Before it runs, in a transaction of its own: a statement that ends the
    // connection or the program is still on record.
    registrar(QStringLiteral("Executando"), MascararSenhasSql(texto));
    db::Transaction leitura(dm->Interbase, db::readCommittedReadOnly());
    db::Transaction gravacao(dm->Interbase, ParametrosTransacaoTela());
    try {
        leitura.start();
        if (db::statementKind(leitura, texto) == db::StatementKind::Query) {
            db::Query q(leitura, texto);
            q.setParamCheck(false);
            q.openForward();
            query->clear();
            QStringList colunas;
            for (int i = 0; i < q.fieldCount(); ++i)
                colunas << q.fieldDef(i).name;
            query->setColumnCount(colunas.size());
            query->setHorizontalHeaderLabels(colunas);
            int linhas = 0;
            bool limitado = false;
            while (!q.eof()) {
                if (linhas == LimiteLinhasSql) {
                    limitado = true;
                    break;
                }
                QList<QStandardItem*> itens;
                for (int i = 0; i < q.fieldCount(); ++i) {
                    const db::Field campo = q.field(i);
                    itens << new QStandardItem(campo.asString());
                }
                query->appendRow(itens);
                ++linhas;
                q.fetchNext();
            }
            q.close();
            leitura.commit();
            irPara(0);
            registrar(QStringLiteral("Consulta"), QString::number(linhas) + QStringLiteral(" registro(s) exibido(s)"));
            if (limitado)
                MensagemAtencao(QStringLiteral("Exibindo os primeiros 10.000 registros."));
        } else {
            leitura.commit();
            gravacao.start();
            db::Query comando(gravacao, texto);
            comando.setParamCheck(false);
            const qint64 alterados = comando.execute();
            if (Confirmar(QStringLiteral("Confirma a gravação? %1 registro(s) alterado(s).").arg(alterados))) {
                gravacao.commit();
                registrar(QStringLiteral("Gravado"), QString::number(alterados) + QStringLiteral(" registro(s) alterado(s)"));
            } else {
                gravacao.rollback();
                registrar(QStringLiteral("Desfeito"), QStringLiteral("Gravação não confirmada"));
            }
        }
    } catch (const std::exception& e) {
        desfazer(leitura);
        desfazer(gravacao);
        const auto* erro = dynamic_cast<const db::Error*>(&e);
        registrar(QStringLiteral("Erro"), erro ? erro->message() : QString::fromUtf8(e.what()));
        // The text stays in the editor for correction.
        TraduzirErroBanco(e);
        resql->setFocus();
        return;
    }
    sblimparClick();
}
