#include "payables/ucons_contas_pagar.h"

#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString dataPagar(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
double centavosPagarConsulta(double v) { return os::roundHalfAway(v, 2); }

} // namespace

Tfrmcons_contas_pagar::Tfrmcons_contas_pagar(QWidget* parent) : ui::Screen(QStringLiteral("frmcons_contas_pagar"), parent)
{
    setWindowTitle(QStringLiteral("Consulta dos Títulos a Pagar..."));
    auto* raiz = new QVBoxLayout(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                             | QAbstractItemView::EditKeyPressed);
    modelo = new QStandardItemModel(0, 10, DBGrid1);
    modelo->setHorizontalHeaderLabels({"Doc", "Número", "Parc.", "Razão Social / Nome do Fornecedor", "Emissão",
                                       "Vencimento", "Valor", "Saldo", "R$ Cheque", "Variação (+ / -)"});
    DBGrid1->setModel(modelo);
    for (const auto& [coluna, largura] : {std::pair{Doc, 40}, {Numero, 75}, {Parcela, 45}, {Fornecedor, 290},
                                          {Emissao, 85}, {Vencimento, 85}, {Valor, 95}, {Saldo, 95},
                                          {ValorCheque, 95}, {Variacao, 110}})
        DBGrid1->setColumnWidth(coluna, largura);
    raiz->addWidget(DBGrid1, 1);
    auto* botoes = new QHBoxLayout;
    const auto botao = [this, botoes](const QString& texto, const char* nome) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        botoes->addWidget(b);
        return b;
    };
    btnnumero = botao(QStringLiteral("Pesquisar pelo Nº do Título ( F2 )"), "btnnumero");
    btnnome = botao(QStringLiteral("Pesquisar pelo Nome do Fornecedor ( F3 )"), "btnnome");
    botoes->addStretch();
    btnvoltar = botao(QStringLiteral("Voltar"), "btnvoltar");
    btnsair = botao(QStringLiteral("Sair"), "btnsair");
    raiz->addLayout(botoes);
    resize(1180, 560);

    const auto perguntar = [this](const QString& rotulo, const QString& modo, void (Tfrmcons_contas_pagar::*passo)(const QString&)) {
        RotuloPesquisa = rotulo;
        ModoPesquisa = modo;
        TextoPesquisa.clear();
        if (MostrarConsulta())
            (this->*passo)(TextoPesquisa);
        TextoPesquisa.clear();
    };
    const auto porNumero = [perguntar] {
        perguntar(QStringLiteral("Nº do Título / Parcela"), QStringLiteral("s"), &Tfrmcons_contas_pagar::pesquisarNumero);
    };
    const auto porNome = [perguntar] {
        perguntar(QStringLiteral("Nome do Fornecedor"), QStringLiteral("n"), &Tfrmcons_contas_pagar::pesquisarNome);
    };
    connect(btnnumero, &QPushButton::clicked, this, porNumero);
    connect(btnnome, &QPushButton::clicked, this, porNome);
    keys().addAction({Qt::Key_F2, Qt::NoModifier, porNumero});
    keys().addAction({Qt::Key_F3, Qt::NoModifier, porNome});
    connect(btnvoltar, &QPushButton::clicked, this, [this] { btnvoltarClick(); });
    connect(btnsair, &QPushButton::clicked, this, &QDialog::reject);
    connect(modelo, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) { alterado(item); });
    ler();
}

void Tfrmcons_contas_pagar::ler()
{
    ajustando_ = true;
    modelo->removeRows(0, modelo->rowCount());
    chaves_.clear();
    db::Transaction tr(dm->Interbase, {"read_committed", "rec_version"});
    db::Query q(tr, QStringLiteral("SELECT P.DOCUMENTO, P.FORNECEDOR, P.NUMERO, P.SERIE, P.SEQ, P.EMISSAO, "
                                   "P.VENCIMENTO, P.VALOR, P.SALDO, F.NOME FROM PAGAR P LEFT JOIN FORNECEDOR F ON "
                                   "F.EMPRESA = P.EMPRESA AND F.CADASTRO = P.FORNECEDOR WHERE P.EMPRESA = :EMPRESA "
                                   "AND P.SALDO > 0 ORDER BY P.EMPRESA, F.NOME, P.FORNECEDOR, P.DOCUMENTO, P.NUMERO, "
                                   "P.SERIE, P.SEQ"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        chaves_ << ChaveTituloPagar{q.field("DOCUMENTO").asString(), q.field("FORNECEDOR").asInt(),
                                    q.field("NUMERO").asInt(), q.field("SERIE").asString(), q.field("SEQ").asInt()};
        QList<QStandardItem*> linha;
        for (const QString& texto : {q.field("DOCUMENTO").asString(), QString::number(q.field("NUMERO").asInt()),
                                     QString::number(q.field("SEQ").asInt()), q.field("NOME").asString(),
                                     dataPagar(q.field("EMISSAO").asDate()), dataPagar(q.field("VENCIMENTO").asDate()),
                                     os::formatNumber(q.field("VALOR").asDouble(), 2),
                                     os::formatNumber(q.field("SALDO").asDouble(), 2), os::formatNumber(0, 2),
                                     os::formatNumber(0, 2)}) {
            auto* item = new QStandardItem(texto);
            item->setEditable(false);
            linha << item;
        }
        for (int c : {int(Valor), int(Saldo), int(ValorCheque), int(Variacao)})
            linha[c]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        linha[ValorCheque]->setEditable(true);
        linha[Variacao]->setEditable(true);
        linha[Saldo]->setData(q.field("SALDO").asDouble(), Qt::UserRole);
        modelo->appendRow(linha);
    }
    tr.commit();
    ajustando_ = false;
    if (modelo->rowCount() > 0)
        DBGrid1->setCurrentIndex(modelo->index(0, ValorCheque));
}

int Tfrmcons_contas_pagar::titulos() const { return modelo->rowCount(); }

void Tfrmcons_contas_pagar::screenShown()
{
    // Nothing to pay: the lookup closes at once.
    if (modelo->rowCount() == 0)
        QTimer::singleShot(0, this, &QDialog::reject);
}

void Tfrmcons_contas_pagar::alterado(QStandardItem* item)
{
    if (ajustando_ || (item->column() != ValorCheque && item->column() != Variacao))
        return;
    ajustando_ = true;
    const int linha = item->row();
    QString texto = item->text().trimmed();
    texto.replace(QLatin1Char('.'), QLatin1Char(','));
    const double valor = centavosPagarConsulta(os::parseNumber(texto));
    item->setText(os::formatNumber(valor, 2));
    if (item->column() == ValorCheque) {
        const double saldo = modelo->item(linha, Saldo)->data(Qt::UserRole).toDouble();
        const double variacao = valor == 0 ? 0.0 : centavosPagarConsulta(valor - saldo);
        modelo->item(linha, Variacao)->setText(os::formatNumber(variacao, 2));
    }
    ajustando_ = false;
}

void Tfrmcons_contas_pagar::digitar(int linha, Coluna coluna, const QString& texto)
{
    if (QStandardItem* item = modelo->item(linha, coluna); item && item->isEditable())
        item->setText(texto);
}

void Tfrmcons_contas_pagar::pesquisarNumero(const QString& texto)
{
    const QStringList partes = texto.trimmed().split(QLatin1Char('/'));
    const int numero = partes.value(0).trimmed().toInt();
    const int parcela = partes.value(1).trimmed().toInt();
    for (int i = 0; i < chaves_.size(); ++i)
        if (chaves_[i].numero == numero && (partes.size() < 2 || chaves_[i].seq == parcela)) {
            DBGrid1->setCurrentIndex(modelo->index(i, ValorCheque));
            return;
        }
    MensagemAtencao(QStringLiteral("Título a Pagar não Encontrado. Verifique..."));
}

void Tfrmcons_contas_pagar::pesquisarNome(const QString& texto)
{
    const QString inicio = texto.trimmed();
    for (int i = 0; i < modelo->rowCount() && !inicio.isEmpty(); ++i)
        if (modelo->item(i, Fornecedor)->text().startsWith(inicio, Qt::CaseInsensitive)) {
            DBGrid1->setCurrentIndex(modelo->index(i, ValorCheque));
            return;
        }
    MensagemAtencao(QStringLiteral("Nome do Fornecedor não Encontrado. Verifique..."));
}

void Tfrmcons_contas_pagar::btnvoltarClick()
{
    escolhidos_.clear();
    for (int i = 0; i < modelo->rowCount(); ++i) {
        const double valor = centavosPagarConsulta(os::parseNumber(modelo->item(i, ValorCheque)->text()));
        if (valor <= 0)
            continue;
        TituloPagarCheque t;
        t.titulo = chaves_[i];
        t.saldo = modelo->item(i, Saldo)->data(Qt::UserRole).toDouble();
        t.valorCheque = valor;
        t.variacao = centavosPagarConsulta(os::parseNumber(modelo->item(i, Variacao)->text()));
        escolhidos_ << t;
    }
    accept();
}

QList<TituloPagarCheque> ConsultarTitulosPagarCheque()
{
    Tfrmcons_contas_pagar consulta(QApplication::activeWindow());
    if (consulta.titulos() == 0)
        return {};
    if (consulta.exec() != QDialog::Accepted)
        return {};
    return consulta.escolhidos();
}
