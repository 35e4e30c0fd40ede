#include "treasury/ucons_cheque_recebido.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "frames/uprogresso.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/table_model.h"
#include "treasury/cheques_recebidos.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const char* const StatusRadio[7] = {"", "Pendente", "Depósito", "Baixado", "Repassado", "Cancelado", "Devolvido"};
const char* const RotulosRadio[7] = {"Todos", "Pendentes", "Depósitos", "Baixados", "Repassados", "Cancelados",
                                     "Devolvidos"};
const int RadioPendentes = 1;
const int RadioRepassados = 4;

struct CaixaPesquisaCheque {
    const char* texto;
    const char* campo;
    const char* rotulo;
    const char* modo;
};
const CaixaPesquisaCheque CaixasPesquisa[5] = {
    {"Consultar pelo Nome do Cliente ( F2 )", "NOME_CLIENTE", "Razão Social / Nome do Cliente", "n"},
    {"Consultar pelo Títular do Cheque ( F3 )", "TITULAR", "Títular do Cheque", "n"},
    {"Consultar pelo Número ( F4 )", "NUMERO", "Numero", "s"},
    {"Consultar pelo Valor do Cheque ( F5 )", "VALOR", "Valor", "n"},
    {"Consultar pelo Número do Cheque ( F6 )", "NUMERO_CHEQUE", "Nº Cheque", "s"},
};

const char* const CamposLista[] = {"NUMERO",       "CLIENTE",       "NOME_CLIENTE", "TITULAR",
                                   "BANCO",        "NOME_BANCO",    "AGENCIA",      "NUMERO_CONTA",
                                   "NUMERO_CHEQUE", "VALOR",        "STATUS",       "VENCIMENTO"};

} // namespace

std::optional<ChequeSelecionado> ConsultarChequeRecebido(ListaInicialCheques lista, bool foraDeDeposito)
{
    PedidoPesquisa pedido;
    if (lista == ListaInicialCheques::Repassados)
        pedido.filtro.tipo = ChequeRepassado;
    ChequesForaDeDeposito = foraDeDeposito;
    BancoSelecionado = 0;
    AgenciaSelecionada.clear();
    NumeroContaSelecionada.clear();
    NumeroChequeSelecionado = 0;
    const RespostaPesquisa r =
        Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_cheque_recebido"), nullptr, true); });
    ChequesForaDeDeposito = false;
    if (!r.escolheu())
        return std::nullopt;
    return ChequeSelecionado{r.codigo, BancoSelecionado, AgenciaSelecionada, NumeroContaSelecionada,
                             NumeroChequeSelecionado};
}

Tfrmcons_cheque_recebido::Tfrmcons_cheque_recebido(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcons_cheque_recebido"), parent)
{
    setWindowTitle(QStringLiteral("Consulta dos Cheques Recebidos..."));
    foraDeDeposito_ = ChequesForaDeDeposito;
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    auto* grupo = new QGroupBox(QStringLiteral(" Filtrar pelo Status "), this);
    auto* radios = new QGridLayout(grupo);
    for (int i = 0; i < 7; ++i) {
        rgstatus[i] = new QRadioButton(QString::fromUtf8(RotulosRadio[i]), grupo);
        rgstatus[i]->setObjectName(QStringLiteral("rgstatus%1").arg(i));
        radios->addWidget(rgstatus[i], i / 3, i % 3);
        connect(rgstatus[i], &QRadioButton::clicked, this, [this] { filtrar(); });
    }
    topo->addWidget(grupo);
    auto* caixas = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        cbpesquisa[i] = new QCheckBox(QString::fromUtf8(CaixasPesquisa[i].texto), this);
        cbpesquisa[i]->setObjectName(QStringLiteral("cbpesquisa%1").arg(i));
        caixas->addWidget(cbpesquisa[i], i % 3, i / 3);
        connect(cbpesquisa[i], &QCheckBox::clicked, this, [this, i] { marcarPesquisa(i); });
        keys().addAction({Qt::Key_F2 + i, Qt::NoModifier, [this, i] { marcarPesquisa(i); }});
    }
    topo->addLayout(caixas);
    raiz->addLayout(topo);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->installEventFilter(this);
    raiz->addWidget(DBGrid1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    auto* voltar = new QPushButton(QStringLiteral("Voltar"), this);
    voltar->setObjectName(QStringLiteral("btnVoltar"));
    auto* sair = new QPushButton(QStringLiteral("Sair"), this);
    sair->setObjectName(QStringLiteral("btnSair"));
    botoes->addWidget(voltar);
    botoes->addWidget(sair);
    raiz->addLayout(botoes);
    connect(voltar, &QPushButton::clicked, this, [this] { btnVoltarClick(); });
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    ui::Screen::declareButtonRole(sair, ui::Screen::ButtonRole::ClosesWindow);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { btnVoltarClick(); });
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier, [this] { btnVoltarClick(); }, false, DBGrid1});

    for (const char* campo : CamposLista) {
        const QString nome = QString::fromLatin1(campo);
        const bool inteiro = nome == QLatin1String("NUMERO") || nome == QLatin1String("CLIENTE")
                             || nome == QLatin1String("BANCO") || nome == QLatin1String("NUMERO_CHEQUE");
        cheques_.addField(nome,
                          inteiro                                 ? db::FieldType::Integer
                          : nome == QLatin1String("VALOR")      ? db::FieldType::Double
                          : nome == QLatin1String("VENCIMENTO") ? db::FieldType::Date
                                                                  : db::FieldType::VarChar,
                          inteiro ? 0 : 70);
        cheques_.addIndex(nome, nome, {}, true);
    }
    cheques_.open();
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int secao) {
        if (modelo_ && secao >= 0 && secao < modelo_->columnCount())
            ordenarPeloCampo(modelo_->column(secao).field);
    });
    resize(1080, 600);
}

Tfrmcons_cheque_recebido::~Tfrmcons_cheque_recebido() = default;

void Tfrmcons_cheque_recebido::screenShown()
{
    rgstatus[FiltroPesquisa.tipo == ChequeRepassado ? RadioRepassados : RadioPendentes]->setChecked(true);
    marcarPesquisa(0);
    filtrar();
    DBGrid1->setFocus();
}

void Tfrmcons_cheque_recebido::screenClosing() { ChequesForaDeDeposito = false; }

void Tfrmcons_cheque_recebido::filtrar()
{
    int radio = 0;
    for (int i = 0; i < 7; ++i)
        if (rgstatus[i]->isChecked())
            radio = i;
    const QString status = QString::fromUtf8(StatusRadio[radio]);
    AbrirBarraProgresso(0, QStringLiteral("Filtrando os Cheques Recebidos. Aguarde..."));
    struct FechaBarraCheques {
        ~FechaBarraCheques()
        {
            if (frmbarra_progresso)
                frmbarra_progresso->fechar();
        }
    } fecha;
    QString sql = QStringLiteral(
        "SELECT C.NUMERO, C.BANCO, B.NOME AS NOME_BANCO, C.AGENCIA, C.NUMERO_CONTA, C.NUMERO_CHEQUE, C.VALOR, "
        "C.CLIENTE, CL.NOME AS NOME_CLIENTE, C.STATUS, C.TITULAR, C.VENCIMENTO FROM CHEQUE_RECEBIDO C "
        "LEFT JOIN BANCO B ON B.CADASTRO = C.BANCO "
        "LEFT JOIN CLIENTE CL ON CL.EMPRESA = C.EMPRESA AND CL.CADASTRO = C.CLIENTE WHERE C.EMPRESA = :EMPRESA");
    if (!status.isEmpty())
        sql += QStringLiteral(" AND C.STATUS = :STATUS");
    if (foraDeDeposito_)
        sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM IT_DEPOSITO_CHEQUE_RECEBIDO I WHERE "
                              "I.EMPRESA = C.EMPRESA AND I.CHEQUE_RECEBIDO = C.NUMERO)");
    sql += QStringLiteral(" ORDER BY CL.NOME, C.CLIENTE, B.NOME, C.BANCO, C.NUMERO_CONTA, C.NUMERO_CHEQUE, C.VALOR");
    db::Transaction tr(dm->Interbase, db::readCommitted());
    db::Query q(tr, sql);
    q.setInt("EMPRESA", EmpresaAtual);
    if (!status.isEmpty())
        q.setString("STATUS", status);
    q.open();
    // The grid's model follows the rows; a new one reads them afresh.
    DBGrid1->setModel(nullptr);
    delete modelo_;
    modelo_ = nullptr;
    cheques_.emptyTable();
    for (q.first(); !q.eof(); q.next()) {
        QVariantList valores;
        for (const char* campo : CamposLista) {
            const db::Field f = q.field(QString::fromLatin1(campo));
            valores << (f.isNull() ? QVariant()
                        : QLatin1String(campo) == QLatin1String("VENCIMENTO") ? QVariant(f.asDate())
                                                                               : f.value());
        }
        cheques_.appendRecord(valores);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    tr.commit();
    modelo_ = new ui::DataTableModel(cheques_, DBGrid1);
    modelo_->setColumns({{QStringLiteral("NUMERO"), QStringLiteral("Numero"), 60},
                         {QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 55},
                         {QStringLiteral("NOME_CLIENTE"), QStringLiteral("Razão Social / Nome do Cliente"), 230},
                         {QStringLiteral("TITULAR"), QStringLiteral("Títular do Cheque"), 190},
                         {QStringLiteral("NOME_BANCO"), QStringLiteral("Nome do Banco"), 130},
                         {QStringLiteral("NUMERO_CHEQUE"), QStringLiteral("Nº Cheque"), 75},
                         {QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento"), 85, Qt::AlignCenter},
                         {QStringLiteral("VALOR"), QStringLiteral("Valor"), 95, {}, QStringLiteral(",0.00")},
                         {QStringLiteral("STATUS"), QStringLiteral("Status"), 80}});
    DBGrid1->setModel(modelo_);
    modelo_->setupView(DBGrid1);
    ordenarPeloCampo(campoOrdem_);
}

int Tfrmcons_cheque_recebido::linhas() const { return modelo_ ? modelo_->rowCount() : 0; }

QVariant Tfrmcons_cheque_recebido::valor(int linha, const QString& campo) const
{
    return modelo_ ? modelo_->value(linha, campo) : QVariant();
}

void Tfrmcons_cheque_recebido::marcarPesquisa(int caixa)
{
    for (int i = 0; i < 5; ++i)
        cbpesquisa[i]->setChecked(i == caixa);
    ModoPesquisa = QString::fromLatin1(CaixasPesquisa[caixa].modo);
    ordenarPeloCampo(QString::fromLatin1(CaixasPesquisa[caixa].campo));
}

void Tfrmcons_cheque_recebido::ordenarPeloCampo(const QString& campo)
{
    if (campo.isEmpty())
        return;
    campoOrdem_ = campo;
    cheques_.setIndexName(campo);
    cheques_.first();
    if (!modelo_)
        return;
    emit modelo_->layoutAboutToBeChanged();
    emit modelo_->layoutChanged();
    if (linhas() > 0)
        DBGrid1->setCurrentIndex(modelo_->index(0, 0));
}

void Tfrmcons_cheque_recebido::pesquisaDigitada(QChar tecla)
{
    int caixa = 0;
    for (int i = 0; i < 5; ++i)
        if (cbpesquisa[i]->isChecked())
            caixa = i;
    const CaixaPesquisaCheque& c = CaixasPesquisa[caixa];
    const bool numero = QLatin1String(c.modo) == QLatin1String("s");
    if (numero && !tecla.isDigit())
        return;
    TextoPesquisa = QString(tecla).toUpper();
    ModoPesquisa = QString::fromLatin1(c.modo);
    RotuloPesquisa = QString::fromUtf8(c.rotulo);
    const bool confirmado = MostrarConsulta();
    const QString texto = TextoPesquisa.trimmed();
    TextoPesquisa.clear();
    ordenarPeloCampo(QString::fromLatin1(c.campo));
    if (!confirmado || texto.isEmpty() || linhas() == 0)
        return;
    QVariant chave = texto;
    bool ok = true;
    if (numero)
        chave = texto.toLongLong(&ok);
    else if (QLatin1String(c.campo) == QLatin1String("VALOR"))
        chave = os::parseNumber(texto, &ok);
    if (!ok)
        return;
    cheques_.findNearest({chave});
    DBGrid1->setCurrentIndex(modelo_->index(cheques_.recNo() - 1, 0));
}

bool Tfrmcons_cheque_recebido::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == DBGrid1 && evento->type() == QEvent::KeyPress) {
        const QString texto = static_cast<QKeyEvent*>(evento)->text();
        if (texto.size() == 1 && texto[0].unicode() < 128 && texto[0].isLetterOrNumber()) {
            pesquisaDigitada(texto[0]);
            return true;
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}

void Tfrmcons_cheque_recebido::btnVoltarClick()
{
    const QModelIndex atual = DBGrid1->currentIndex();
    if (!atual.isValid() || linhas() == 0)
        return;
    const int linha = atual.row();
    CodigoSelecionado = valor(linha, QStringLiteral("NUMERO")).toInt();
    BancoSelecionado = valor(linha, QStringLiteral("BANCO")).toInt();
    AgenciaSelecionada = valor(linha, QStringLiteral("AGENCIA")).toString();
    NumeroContaSelecionada = valor(linha, QStringLiteral("NUMERO_CONTA")).toString();
    NumeroChequeSelecionado = valor(linha, QStringLiteral("NUMERO_CHEQUE")).toInt();
    accept();
}
