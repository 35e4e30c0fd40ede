#include "hr/listas_rh.h"

#include <QFormLayout>
#include <QLayout>
#include <QTabWidget>
#include <QWidget>

DeclaracaoCadastro DeclaracaoListaRH(const QString& tabela, const QString& rotuloDescricao,
                                     const QString& classeConsulta, const QString& indiceNome,
                                     const QList<ReferenciaUso>& usos)
{
    DeclaracaoCadastro d;
    d.tabela = tabela;
    d.rotuloDescricao = rotuloDescricao;
    d.classeConsulta = classeConsulta;
    d.indiceNome = indiceNome;
    d.campos = {QStringLiteral("DESCRICAO")};
    d.topicoAjuda = 19;
    d.usoRegistro = [usos](db::Transaction& tr, const QVariant& codigo) { return TabelasQueUsam(tr, usos, codigo); };
    return d;
}

DeclaracaoConsulta DeclaracaoConsultaListaRH(const QString& tabela, const QString& titulo,
                                             const QString& tituloDescricao)
{
    DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(tabela);
    d.titulo = titulo;
    d.colunas[1].titulo = tituloDescricao;
    return d;
}

namespace {

void coletarCampos(QLayout* layout, QList<QWidget*>& campos);

void coletarWidget(QWidget* w, QList<QWidget*>& campos)
{
    if (!w)
        return;
    if (auto* abas = qobject_cast<QTabWidget*>(w)) {
        for (int i = 0; i < abas->count(); ++i)
            if (abas->widget(i))
                coletarCampos(abas->widget(i)->layout(), campos);
        return;
    }
    if (w->layout() && w->layout()->count() > 0) {
        coletarCampos(w->layout(), campos);
        return;
    }
    if (w->focusPolicy() & Qt::TabFocus)
        campos << w;
}

void coletarItem(QLayoutItem* item, QList<QWidget*>& campos)
{
    if (!item)
        return;
    if (item->layout())
        coletarCampos(item->layout(), campos);
    else
        coletarWidget(item->widget(), campos);
}

void coletarCampos(QLayout* layout, QList<QWidget*>& campos)
{
    if (!layout)
        return;
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        for (int linha = 0; linha < form->rowCount(); ++linha) {
            coletarItem(form->itemAt(linha, QFormLayout::LabelRole), campos);
            coletarItem(form->itemAt(linha, QFormLayout::FieldRole), campos);
            coletarItem(form->itemAt(linha, QFormLayout::SpanningRole), campos);
        }
        return;
    }
    for (int i = 0; i < layout->count(); ++i)
        coletarItem(layout->itemAt(i), campos);
}

} // namespace

void OrdenarTabulacao(QLayout* layout)
{
    QList<QWidget*> campos;
    coletarCampos(layout, campos);
    for (int i = 1; i < campos.size(); ++i)
        QWidget::setTabOrder(campos[i - 1], campos[i]);
}
