#include "admin/upesquisa_tela.h"

#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "frames/menu_principal.h"
#include "services/udm.h"
#include "platform/db/memory_table.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/table_model.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {

AberturaItemMenu& aberturaItemMenu()
{
    static AberturaItemMenu abrir;
    return abrir;
}

void abrirItemMenu(const QString& nomeItem)
{
    if (aberturaItemMenu()) {
        aberturaItemMenu()(nomeItem);
        return;
    }
    if (JanelaPrincipalAtual.abrirItem)
        JanelaPrincipalAtual.abrirItem(nomeItem);
}

// A text search needs this many characters.
const int MinimoCaracteres = 3;

// The words typed found in that order anywhere in the description, whatever
// the accents on either side ("orcamento" finds "ORÇAMENTOS").
bool DescricaoContemPalavras(const QString& descricao, const QString& texto)
{
    const QString onde = RemoverAcentos(descricao).toUpper();
    qsizetype posicao = 0;
    for (const QString& palavra : RemoverAcentos(texto).toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        posicao = onde.indexOf(palavra, posicao);
        if (posicao < 0)
            return false;
        posicao += palavra.size();
    }
    return true;
}

} // namespace

QString CodigoMenuDoItem(const QString& nomeItem)
{
    const EntradaMenu* entrada = EntradaMenuPorNome(nomeItem);
    if (!entrada || entrada->tipo != TipoEntradaMenu::Item)
        return {};
    return CodigoDaLegenda(QString::fromUtf8(entrada->legenda));
}

void DefinirAberturaItemMenu(AberturaItemMenu abrir)
{
    aberturaItemMenu() = std::move(abrir);
}

Tfrmpesquisa_tela::Tfrmpesquisa_tela(QWidget* parent) : ui::Screen(QStringLiteral("frmpesquisa_tela"), parent)
{
    setWindowTitle(QStringLiteral("Pesquisa de telas do sistema"));

    tbtemp_tela = std::make_unique<db::MemoryTable>();
    tbtemp_tela->addField(QStringLiteral("CODIGO"), db::FieldType::Integer);
    tbtemp_tela->addField(QStringLiteral("CODIGO_MENU"), db::FieldType::VarChar, 100);
    tbtemp_tela->addField(QStringLiteral("DESCRICAO"), db::FieldType::VarChar, 100);
    tbtemp_tela->addField(QStringLiteral("NOME_FORM"), db::FieldType::VarChar, 100);
    tbtemp_tela->addIndex(QStringLiteral("IDXCODIGO_MENU"), QStringLiteral("CODIGO_MENU"));
    tbtemp_tela->addIndex(QStringLiteral("IDXDESCRICAO"), QStringLiteral("DESCRICAO"));
    tbtemp_tela->open();

    edtpesquisa = new QLineEdit(this);
    edtpesquisa->setObjectName(QStringLiteral("edtpesquisa"));
    edtpesquisa->setMaxLength(100);
    dbconsulta = new QTableView(this);
    dbconsulta->setObjectName(QStringLiteral("dbconsulta"));
    dbconsulta->setMinimumSize(600, 320);
    dbconsulta->setEditTriggers(QAbstractItemView::NoEditTriggers);
    modelo = new ui::DataTableModel(*tbtemp_tela, this);
    modelo->setColumns({{QStringLiteral("CODIGO_MENU"), QStringLiteral("Cadastro"), 80},
                        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição da Tela"), 480}});
    modelo->setupView(dbconsulta);
    dbconsulta->horizontalHeader()->setStretchLastSection(true);

    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(new QLabel(QStringLiteral("Pesquisar"), this));
    coluna->addWidget(edtpesquisa);
    coluna->addWidget(dbconsulta, 1);

    edtpesquisa->installEventFilter(this);
    dbconsulta->installEventFilter(this);
    connect(dbconsulta, &QTableView::doubleClicked, this, [this] { AbrirTelaSelecionada(); });
    // Enter in the grid, or in the search text once it found a screen, opens
    // that screen instead of moving on.
    for (const int tecla : {Qt::Key_Return, Qt::Key_Enter}) {
        keys().addAction({tecla, Qt::NoModifier, [this] { AbrirTelaSelecionada(); }, false, dbconsulta});
        keys().addAction({tecla, Qt::NoModifier, [this] {
                              PesquisarTelas();
                              if (tbtemp_tela->isEmpty())
                                  dbconsulta->setFocus();
                              else
                                  AbrirTelaSelecionada();
                          },
                          false, edtpesquisa});
    }

    frmpesquisa_tela = this;
}

Tfrmpesquisa_tela::~Tfrmpesquisa_tela()
{
    if (frmpesquisa_tela == this)
        frmpesquisa_tela = nullptr;
}

void Tfrmpesquisa_tela::PesquisarTelas()
{
    tbtemp_tela->emptyTable();
    QString texto = edtpesquisa->text().toUpper();
    if (texto != edtpesquisa->text())
        edtpesquisa->setText(texto);
    const bool numerica = !texto.isEmpty() && texto.at(0).isDigit();
    if (numerica) {
        const QString numero = ExtrairNumero(texto);
        if (numero != texto) {
            texto = numero;
            edtpesquisa->setText(texto);
        }
    } else if (texto.size() < MinimoCaracteres) {
        return;
    }

    // Only the screens the user may open: the access check's own condition.
    QString sql = QStringLiteral(
        "SELECT T.CADASTRO, T.NAME_FORM AS NOME, T.DESCRICAO FROM TELA_SISTEMA T WHERE EXISTS (SELECT 1 FROM "
        "PRIVILEGIO P WHERE P.EMPRESA = :EMPRESA AND P.USUARIO = :USUARIO AND P.MODULO = T.MODULO AND "
        "P.TELA = T.CADASTRO AND P.CONSULTAR = '2')");
    sql += QStringLiteral(" ORDER BY T.DESCRICAO");
    db::Transaction tr(dm->Interbase, ParametrosTransacaoTela());
    db::Query qrytela_sistema(tr, sql);
    qrytela_sistema.setInt("EMPRESA", EmpresaAtual);
    qrytela_sistema.setInt("USUARIO", UsuarioAtual);
    qrytela_sistema.open();
    for (qrytela_sistema.first(); !qrytela_sistema.eof(); qrytela_sistema.next()) {
        const QString nome = qrytela_sistema.field("NOME").asString().trimmed();
        const QString descricao = qrytela_sistema.field("DESCRICAO").asString();
        if (!numerica && !DescricaoContemPalavras(descricao, texto))
            continue;
        const QString codigo = CodigoMenuDoItem(nome.mid(3));
        if (codigo.isEmpty() || (numerica && !codigo.startsWith(texto)))
            continue;
        tbtemp_tela->appendRecord({qrytela_sistema.field("CADASTRO").asInt(), codigo, descricao, nome});
    }
    tbtemp_tela->setIndexName(numerica ? QStringLiteral("IDXCODIGO_MENU") : QStringLiteral("IDXDESCRICAO"));
    tbtemp_tela->first();
}

void Tfrmpesquisa_tela::AbrirTelaSelecionada()
{
    if (tbtemp_tela->isEmpty())
        return;
    const QString codigo = tbtemp_tela->field("CODIGO_MENU").asString();
    const QString nome = tbtemp_tela->field("NOME_FORM").asString();
    if (codigo.isEmpty())
        return;
    abrirItemMenu(nome.mid(3));
    edtpesquisa->setFocus();
}

bool Tfrmpesquisa_tela::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edtpesquisa) {
        if (evento->type() == QEvent::KeyRelease) {
            PesquisarTelas();
        } else if (evento->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            if (tecla == Qt::Key_Down || tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                dbconsulta->setFocus();
                return true;
            }
        }
    } else if (objeto == dbconsulta && evento->type() == QEvent::KeyRelease) {
        if (static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Up && tbtemp_tela->recNo() <= 1)
            edtpesquisa->setFocus();
    }
    return ui::Screen::eventFilter(objeto, evento);
}
