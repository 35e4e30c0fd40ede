/*
 * Lists production lots through the shared lookup window, with a check box that decides whether
 * closed lots appear. One shared flag links the two sides: the check box writes it and the
 * condition in the declaration reads it whenever the list is built. Changing the box therefore
 * only needs a new call to listar(), not a new declaration.
 */
#include "production/ucons_lote_producao.h"

#include "frames/protocolo_pesquisa.h"

#include <QCheckBox>
#include <QLayout>
#include <QTableView>

DeclaracaoConsulta Tfrmcons_lote_producao::declaracao(std::shared_ptr<bool> encerrados)
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta dos Lotes de Produção...");
    d.tabela = QStringLiteral("LOTE");
    d.chave = QStringLiteral("NUMERO");
    // The description column is the reference's code; the descriptive text itself comes from the
    // computed column below. Being a subquery, it gives null when no reference matches, and the
    // lot stays listed.
    d.descricao = QStringLiteral("REFERENCIA");
    // The reference's description is the company's own.
    d.expressoes = {{QStringLiteral("DESCRICAO_REFERENCIA"),
                     QStringLiteral("SELECT R.DESCRICAO FROM REFERENCIA R WHERE R.EMPRESA = LOTE.EMPRESA "
                                    "AND R.REFERENCIA = LOTE.REFERENCIA")}};
    d.colunas = {{QStringLiteral("NUMERO"), QStringLiteral("Lote"), 70, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("REFERENCIA"), QStringLiteral("Referência"), 140},
                 {QStringLiteral("DESCRICAO_REFERENCIA"), QStringLiteral("Descrição da Referência"), 260},
                 {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 90, Qt::AlignRight | Qt::AlignVCenter,
                  QStringLiteral(",0.00")},
                 {QStringLiteral("EMPENHADA"), QStringLiteral("Empenhada"), 90, Qt::AlignRight | Qt::AlignVCenter,
                  QStringLiteral(",0.00")},
                 {QStringLiteral("FATURADO"), QStringLiteral("Faturado"), 90, Qt::AlignRight | Qt::AlignVCenter,
                  QStringLiteral(",0.00")}};
    d.ordens = {{QStringLiteral("REFERENCIA"), QStringLiteral("Ordenar pela Referência"), Qt::Key_F2}};
    d.temNovo = false;
    d.rotuloCodigo = QStringLiteral("Lote");
    // A lot counts as closed here once all its pieces are committed.
    d.condicoes = [encerrados] {
        CondicoesConsulta c;
        // The flag is read when the condition is called, not when it is declared. IS DISTINCT FROM
        // compares nulls as values: a lot of 10 with a null EMPENHADA is listed, while a plain <>
        // would drop it.
        if (!*encerrados)
            c.sql = QStringLiteral(" AND QUANTIDADE IS DISTINCT FROM EMPENHADA");
        return c;
    };
    return d;
}

Tfrmcons_lote_producao::Tfrmcons_lote_producao(QWidget* parent)
    : Tfrmcons_lote_producao(std::make_shared<bool>(false), parent)
{
}

// The flag must exist before the base is built, because the base receives the declaration that
// captures it; hence the public constructor creates it and delegates here. The base is initialised
// before the member, so moving the pointer afterwards is harmless to the declaration.
Tfrmcons_lote_producao::Tfrmcons_lote_producao(std::shared_ptr<bool> encerrados, QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_lote_producao"), declaracao(encerrados), parent),
      encerrados_(std::move(encerrados))
{
    cbinativo = new QCheckBox(QStringLiteral("Listar os Lotes Encerrados ( F5 )"), this);
    cbinativo->setObjectName(QStringLiteral("cbinativo"));
    // The box sits beside the order boxes when they have a layout to join.
    if (!caixasOrdem.isEmpty() && caixasOrdem.front()->parentWidget() && caixasOrdem.front()->parentWidget()->layout())
        caixasOrdem.front()->parentWidget()->layout()->addWidget(cbinativo);
    connect(cbinativo, &QCheckBox::toggled, this, [this](bool marcado) {
        *encerrados_ = marcado;
        // Listed again from the start of the order in force.
        TextoPesquisa.clear();
        listar();
        grade->setFocus();
    });
    declareAction(QStringLiteral("encerrados"),
                  {[this](ui::Trigger) {
                       // Toggling raises the same signal as a click, so the key and the mouse
                       // share one path, which ends with the focus in the grid.
                       cbinativo->setFocus();
                       cbinativo->toggle();
                   },
                   nullptr, Qt::Key_F5});
}

void Tfrmcons_lote_producao::screenShown()
{
    // "s" lists by number from the number typed, anything else by reference.
    const int ordem = ModoPesquisa == QLatin1String("s") ? -1 : 0;
    // Order 0 is the only declared one, by reference; -1 matches no box and leaves it unticked.
    for (int i = 0; i < caixasOrdem.size(); ++i)
        caixasOrdem[i]->setChecked(i == ordem);
    // Set before the base handles the showing, so that it starts with the order already chosen.
    janela().definirOrdem(ordem);
    TfrmConsultaBase::screenShown();
}
