/*
 * Gives document screens a series field and opens documents by series and number. The screen owns
 * the current series, while the query and its data source hold the row that the last two functions
 * read and write.
 */
#include "transport/serie_documento.h"

#include "services/mensagem_programas.h"
#include "platform/ui/data_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

QLineEdit* MontarCampoSerie(TfrmCadastroBase& tela, int serie)
{
    auto* edtserie = new QLineEdit(&tela);
    edtserie->setObjectName(QStringLiteral("edtserie"));
    edtserie->setMaxLength(8);
    edtserie->setMaximumWidth(70);
    edtserie->setText(QString::number(serie));
    auto* lbserie = new QLabel(QStringLiteral("Série"), &tela);
    lbserie->setBuddy(edtserie);
    tela.linhaCodigo()->insertWidget(0, lbserie);
    tela.linhaCodigo()->insertWidget(1, edtserie);
    // Tab order follows the layout: series first, then number.
    QWidget::setTabOrder(edtserie, tela.edtCadastro);
    return edtserie;
}

void TrocarSerieDocumento(TfrmCadastroBase& tela, int& serie, const QString& texto)
{
    // The leading zero turns an empty field into 0; text that is not a number also gives 0.
    const int nova = (QStringLiteral("0") + texto.trimmed()).toInt();
    if (nova == serie)
        return;
    serie = nova;
    const int numero = tela.codigoDigitado();
    {
        // Pending edits are dropped under the guard before another document replaces the row.
        ui::LoadingGuard guarda(*tela.dsquery);
        if (tela.query1->isEditing())
            tela.query1->cancel();
    }
    if (numero > 0)
        tela.carregar(numero);
    else
        tela.limpar();
}

bool AbrirDocumentoEntregue(TfrmCadastroBase& tela, const std::function<void(int)>& definirSerie)
{
    if (NumeroDocumento <= 0)
        return false;
    const int numero = NumeroDocumento;
    const int serie = (QStringLiteral("0") + SerieDocumento.trimmed()).toInt();
    // Cleared before loading, so the handed number is used once.
    NumeroDocumento = 0;
    if (serie > 0)
        definirSerie(serie);
    tela.carregar(numero);
    FocarNaPagina(tela.edtCadastro);
    return true;
}

QString TextoDoRegistro(const TfrmCadastroBase& tela, const QString& coluna)
{
    const auto& q = *tela.query1;
    // A new record in an empty set still counts as shown while being edited.
    if (!q.isActive() || (q.isEmpty() && !q.isEditing()))
        return {};
    const db::Field f = q.field(coluna);
    return f.asString().trimmed();
}

void DefinirNoRegistro(TfrmCadastroBase& tela, const QString& coluna, const QVariant& valor)
{
    if (!tela.query1->isActive())
        return;
    if (!tela.query1->isEditing())
        tela.query1->edit();
    tela.query1->field(coluna).setValue(valor);
    // Makes the controls show the value just set.
    tela.dsquery->reload();
}
