#include "costing/grade_custos.h"

#include "frames/campos_dialogo.h"
#include "frames/formularios.h"
#include "frames/uprogresso.h"
#include "services/mensagens.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/transaction.h"
#include "services/globais.h"
#include "platform/ui/screen.h"

#include "frames/protocolo_pesquisa.h"
#include "frames/colunas_cadastro_grade.h"
#include "frames/tecla_grade.h"
#include "platform/db/record_set.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>

QTableView* CriarGradeCustos(QWidget* pai, const QString& nome, db::RecordSet& dados,
                             const QList<ui::ColumnSpec>& colunas, bool editavel)
{
    auto* grade = new QTableView(pai);
    grade->setObjectName(nome);
    auto* modelo = new ui::DataTableModel(dados, grade);
    modelo->setColumns(colunas);
    modelo->setEditable(editavel);
    grade->setModel(modelo);
    modelo->setupView(grade);
    grade->verticalHeader()->hide();
    grade->verticalHeader()->setDefaultSectionSize(20);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setSelectionBehavior(editavel ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    if (!editavel)
        grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grade;
}

ui::ColumnSpec ColunaNumero(const char* campo, const char* titulo, int largura, const char* exibe, const char* edita,
                            bool leitura)
{
    ui::ColumnSpec c;
    c.field = QString::fromLatin1(campo);
    c.caption = QString::fromUtf8(titulo);
    c.width = largura;
    c.displayFormat = QString::fromLatin1(exibe);
    c.editFormat = QString::fromLatin1(edita);
    c.readOnly = leitura;
    return c;
}

ui::ColumnSpec ColunaTexto(const char* campo, const char* titulo, int largura)
{
    ui::ColumnSpec c;
    c.field = QString::fromLatin1(campo);
    c.caption = QString::fromUtf8(titulo);
    c.width = largura;
    c.readOnly = true;
    return c;
}

void VirgulaDecimalGrade(QTableView* grade, const QStringList& campos)
{
    auto* delegado = qobject_cast<ui::DataItemDelegate*>(grade->itemDelegate());
    Q_ASSERT(delegado);
    for (const QString& campo : campos)
        delegado->setDecimalComma(campo);
}

QMetaObject::Connection AoEntrarGrade(QWidget* tela, QAbstractItemView* grade, std::function<void()> aoEntrar)
{
    auto dentro = std::make_shared<bool>(false);
    return QObject::connect(qApp, &QApplication::focusChanged, grade,
                            [tela, grade, dentro, aoEntrar = std::move(aoEntrar)](QWidget*, QWidget* agora) {
                                if (!agora || agora->window() != tela)
                                    return;
                                if (agora != grade && !grade->isAncestorOf(agora)) {
                                    *dentro = false;
                                    return;
                                }
                                if (*dentro)
                                    return;
                                *dentro = true;
                                aoEntrar();
                            });
}

RespostaPesquisa PesquisarSobreTela(const PedidoPesquisa& pedido, const QString& formulario, const QString& tituloTela)
{
    RespostaPesquisa r = PesquisarDaTela(tituloTela, pedido, formulario);
    IndicePesquisaNome.clear();
    return r;
}

int PesquisarProdutoCustos(const QString& texto, const QString& tituloTela)
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = QStringLiteral("IDXDESCRICAO_PRODUTO");
    pedido.indiceAlternativo = QStringLiteral("IDXREFERENCIA_PRODUTO");
    pedido.texto = texto;
    pedido.filtro.tipo = QStringLiteral("Produto");
    const RespostaPesquisa r = PesquisarSobreTela(pedido, QStringLiteral("Tfrmcons_produto"), tituloTela);
    return r.escolheu() ? r.codigo : 0;
}

QString PesquisarReferenciaCustos(const QString& texto, const QString& tituloTela)
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = QStringLiteral("IDXDESCRICAO_REFERENCIA");
    pedido.texto = texto;
    const QString referencia =
        PesquisarSobreTela(pedido, QStringLiteral("Tfrmcons_referencia"), tituloTela).texto.trimmed();
    return referencia.size() <= 18 ? referencia : QString();
}

QStringList ParametrosTransacaoCustos()
{
    return db::readCommittedNoWait();
}

QList<QPushButton*> BarraBotoesCustos(QWidget* tela, QBoxLayout* raiz, const QList<QPair<const char*, const char*>>& botoes)
{
    auto* barra = new QHBoxLayout;
    barra->addStretch();
    QList<QPushButton*> criados;
    for (const auto& [texto, nome] : botoes) {
        auto* b = new QPushButton(QString::fromUtf8(texto), tela);
        b->setObjectName(QString::fromLatin1(nome));
        barra->addWidget(b);
        criados << b;
    }
    raiz->addLayout(barra);
    return criados;
}

void TeclaHistoricoCliente(ui::Screen& tela)
{
    tela.keys().addAction({Qt::Key_F2, Qt::NoModifier, [&tela] {
                               AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
                               TituloTelaAtiva = tela.windowTitle();
                           }});
}

void TeclasLinhasAtualizacao(ui::Screen& tela, QTableView* grade, db::RecordSet& dados, const QString& pergunta,
                             std::function<void()> cadastro)
{
    TeclaDaGrade(
        grade, Qt::Key_Delete,
        [grade, &dados, pergunta] {
            if (!dados.isActive() || dados.isEmpty() || dados.state() == db::DatasetState::Insert)
                return true;
            if (dados.state() == db::DatasetState::Edit)
                dados.cancel();
            if (Confirmar(pergunta))
                dados.remove();
            grade->setFocus();
            return true;
        },
        true);
    tela.keys().addAction({Qt::Key_F3, Qt::NoModifier, std::move(cadastro), false, grade});
}

void EnterGradeAtualizacao(ui::Screen& tela, QTableView* grade, QWidget* gravar,
                           std::function<bool(const QModelIndex&)> pronto)
{
    AoEnterNoCampo(&tela, grade, [grade, gravar, pronto = std::move(pronto)] {
        ui::closeCellEditor(grade, true);
        const QModelIndex atual = grade->currentIndex();
        const QAbstractItemModel* m = grade->model();
        if (!atual.isValid() || pronto(atual)) {
            gravar->setFocus();
        } else if (atual.column() + 1 < m->columnCount()) {
            grade->setCurrentIndex(atual.siblingAtColumn(atual.column() + 1));
        } else if (atual.row() + 1 < m->rowCount()) {
            grade->setCurrentIndex(m->index(atual.row() + 1, 0));
        } else {
            gravar->setFocus();
        }
    });
}

void TeclaCadastroFiltro(ui::Screen& tela, QWidget* campo, std::function<QString()> classeCadastro)
{
    tela.keys().addAction({Qt::Key_F3, Qt::NoModifier, [&tela, classeCadastro] {
                               CadastroDaColuna(classeCadastro(), tela.windowTitle())();
                           },
                           false, campo});
}

bool GravarAtualizacaoCustos(const QString& progresso,
                             const std::function<ResultadoAtualizacao(db::Transaction&)>& gravar,
                             const QString& rotuloIgnorados)
{
    AbrirBarraProgresso(0, progresso, true);
    ResultadoAtualizacao r;
    try {
        db::Transaction tr(dm->Interbase, ParametrosTransacaoCustos());
        r = gravar(tr);
    } catch (...) {
        FecharBarraProgresso();
        throw;
    }
    FecharBarraProgresso();
    if (!r.recusa.isEmpty()) {
        MensagemAtencao(r.recusa);
        return false;
    }
    // The history rows follow the commit.
    for (const AlteracaoGravada& g : r.gravadas)
        GravarLogSistema(UsuarioAtual, TelaAtual, g.referenciaLog, QStringLiteral("Alteração"), g.observacaoLog);
    if (!r.ignorados.isEmpty())
        MensagemAtencao(rotuloIgnorados +
                        QStringLiteral(" não atualizados, alterados por outro usuário depois da consulta:\n") +
                        r.ignorados.join(QLatin1Char('\n')));
    if (!r.incompletos.isEmpty())
        MensagemAtencao(rotuloIgnorados + QStringLiteral(" com custo incompleto não atualizados:\n") +
                        r.incompletos.join(QLatin1Char('\n')));
    return true;
}
