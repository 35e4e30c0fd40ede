#include "payables/ucons_contas_pagar_programacao_pagamento.h"
#include "platform/ui/screen.h"

#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "payables/operacao_pagar.h"
#include "receivables/campos_receber.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <QTimer>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString diaProgramacao(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

} // namespace

Tfrmcons_contas_pagar_programacao_pagamento::Tfrmcons_contas_pagar_programacao_pagamento(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcons_contas_pagar_programacao_pagamento"), parent)
{
    setObjectName(QStringLiteral("frmcons_contas_pagar_programacao_pagamento"));
    setWindowTitle(QStringLiteral("Consulta das Contas a Pagar..:"));
    auto* raiz = new QVBoxLayout(this);
    auto* filtros = new QHBoxLayout();
    cbnumero = new QCheckBox(QStringLiteral("Filtrar por Número do Título ( F2 )"), this);
    cbfornecedor = new QCheckBox(QStringLiteral("Filtrar pelo Nome do Fornecedor ( F3 )"), this);
    cbvencimento = new QCheckBox(QStringLiteral("Filtrar pela Data de Vencimento ( F4 )"), this);
    for (QCheckBox* c : {cbnumero, cbfornecedor, cbvencimento}) {
        c->setFocusPolicy(Qt::NoFocus);
        filtros->addWidget(c);
        connect(c, &QCheckBox::toggled, this, [this, c](bool ligado) {
            if (!ligado)
                return;
            for (QCheckBox* outro : {cbnumero, cbfornecedor, cbvencimento})
                if (outro != c)
                    outro->setChecked(false);
        });
    }
    raiz->addLayout(filtros);
    DBGrid1 = new QTableWidget(0, 9, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Doc"), QStringLiteral("Número"), QStringLiteral("Parc."),
                                        QStringLiteral("Razão Social / Nome do Fornecedor"), QStringLiteral("Emissão"),
                                        QStringLiteral("Vencimento"), QStringLiteral("Valor"), QStringLiteral("Saldo"),
                                        QString()});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setColumnWidth(3, 300);
    DBGrid1->installEventFilter(this);
    raiz->addWidget(DBGrid1, 1);
    raiz->addWidget(new QLabel(QStringLiteral("Duplo Clique nos Itens para Selecionar o Título"), this));
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { marcar(r); });
    auto* botoes = new QHBoxLayout();
    const auto lista = BotoesReceber(this, botoes,
                                     {{QStringLiteral("Voltar"), QStringLiteral("btnvoltar")},
                                      {QStringLiteral("Sair"), QStringLiteral("btnsair")}});
    btnvoltar = lista[0];
    btnsair = lista[1];
    raiz->addLayout(botoes);
    connect(btnvoltar, &QPushButton::clicked, this, [this] { voltar(); });
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    resize(1000, 520);
}

void Tfrmcons_contas_pagar_programacao_pagamento::screenShown()
{
    numero_ = NumeroDocumento;
    marcados_.clear();
    filtrar();
    if (titulos_.isEmpty()) {
        // Closed once the opening is over, as a modal screen needs.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    DBGrid1->setFocus();
    DBGrid1->setCurrentCell(0, 8);
}

FiltroProgramacaoPagar Tfrmcons_contas_pagar_programacao_pagamento::filtro() const
{
    if (cbnumero->isChecked())
        return FiltroProgramacaoPagar::Numero;
    if (cbfornecedor->isChecked())
        return FiltroProgramacaoPagar::Fornecedor;
    if (cbvencimento->isChecked())
        return FiltroProgramacaoPagar::Vencimento;
    return FiltroProgramacaoPagar::Nenhum;
}

void Tfrmcons_contas_pagar_programacao_pagamento::filtrar(const QVariant& pesquisa)
{
    {
        db::Transaction tr(dm->Interbase);
        titulos_ = CandidatosProgramacaoPagar(tr, pesquisa.isValid() ? filtro() : FiltroProgramacaoPagar::Nenhum,
                                              pesquisa);
        if (tr.isActive())
            tr.commit();
    }
    mostrar();
}

void Tfrmcons_contas_pagar_programacao_pagamento::mostrar()
{
    DBGrid1->setRowCount(static_cast<int>(titulos_.size()));
    for (int r = 0; r < titulos_.size(); ++r) {
        const TituloProgramacaoPagar& t = titulos_[r];
        const QStringList textos{t.chave.documento,
                                 QString::number(t.chave.numero),
                                 QString::number(t.chave.seq),
                                 t.nomeFornecedor,
                                 diaProgramacao(t.emissao),
                                 diaProgramacao(t.vencimento),
                                 os::formatNumber(t.valor, 2),
                                 os::formatNumber(t.saldo, 2),
                                 marcados_.contains(t.chave) ? QStringLiteral("✔") : QString()};
        for (int c = 0; c < textos.size(); ++c)
            DBGrid1->setItem(r, c, new QTableWidgetItem(textos[c]));
    }
}

void Tfrmcons_contas_pagar_programacao_pagamento::marcar(int linha)
{
    if (linha < 0 || linha >= titulos_.size() || titulos_[linha].chave.numero <= 0)
        return;
    const ChaveTituloPagar& c = titulos_[linha].chave;
    if (marcados_.contains(c))
        marcados_.removeAll(c);
    else
        marcados_ << c;
    DBGrid1->setItem(linha, 8, new QTableWidgetItem(marcados_.contains(c) ? QStringLiteral("✔") : QString()));
}

void Tfrmcons_contas_pagar_programacao_pagamento::voltar()
{
    if (!marcados_.isEmpty()
        && !OperarPagar([&](db::Transaction& tr) { IncluirTitulosProgramacaoPagar(tr, numero_, marcados_); })) {
        // Another station took a title: the list shows what is left to choose.
        marcados_.clear();
        filtrar();
        return;
    }
    close();
}

void Tfrmcons_contas_pagar_programacao_pagamento::pesquisar(const QString& inicio)
{
    const FiltroProgramacaoPagar f = filtro();
    TextoPesquisa = inicio;
    if (f == FiltroProgramacaoPagar::Numero) {
        RotuloPesquisa = QStringLiteral("Digite o Número do Título");
        ModoPesquisa = QStringLiteral("s");
    } else if (f == FiltroProgramacaoPagar::Fornecedor) {
        RotuloPesquisa = QStringLiteral("Informe o Nome do Fornecedor");
        ModoPesquisa = QStringLiteral("n");
    } else {
        RotuloPesquisa = QStringLiteral("Digite o Vencimento do Título");
        ModoPesquisa = QStringLiteral("d");
    }
    const bool ok = MostrarConsulta();
    const QString texto = TextoPesquisa.trimmed();
    TextoPesquisa.clear();
    if (!ok)
        return;
    if (f == FiltroProgramacaoPagar::Numero) {
        filtrar(texto.toInt());
    } else if (f == FiltroProgramacaoPagar::Fornecedor) {
        filtrar(texto.toUpper());
    } else {
        const QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid()) {
            MensagemAtencao(QStringLiteral("Data do Vencimento não Informado ou Inválido. Verifique..."));
            return;
        }
        filtrar(d);
    }
    DBGrid1->setFocus();
}

bool Tfrmcons_contas_pagar_programacao_pagamento::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == DBGrid1 && evento->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(evento);
        switch (k->key()) {
        case Qt::Key_F2:
            cbnumero->setChecked(!cbnumero->isChecked());
            return true;
        case Qt::Key_F3:
            cbfornecedor->setChecked(!cbfornecedor->isChecked());
            return true;
        case Qt::Key_F4:
            cbvencimento->setChecked(!cbvencimento->isChecked());
            return true;
        case Qt::Key_Space:
            marcar(DBGrid1->currentRow());
            return true;
        case Qt::Key_Escape:
            close();
            return true;
        default:
            break;
        }
        const QString t = k->text();
        if (t.size() == 1 && t.at(0).isPrint()) {
            const QChar c = t.at(0);
            const FiltroProgramacaoPagar f = filtro();
            const bool serve = (f == FiltroProgramacaoPagar::Numero && c.isDigit())
                               || (f == FiltroProgramacaoPagar::Fornecedor && (c.isLetter() || c == QLatin1Char('*')))
                               || (f == FiltroProgramacaoPagar::Vencimento && (c.isDigit() || c == QLatin1Char('/')));
            if (serve)
                pesquisar(t);
            return true; // the character itself never reaches the list
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}
