#include "frames/recibo_base.h"

#include "frames/dialogo_texto_registro.h"
#include "frames/dialogos.h"
#include "frames/maiusculas_digitadas.h"
#include "services/mensagens.h"

#include <QPushButton>

TfrmReciboBase::TfrmReciboBase(const QString& nome, const QString& titulo, const DeclaracaoCadastro& declaracao,
                               const DescritorRecibo& descritor, QWidget* parent)
    : TfrmCadastroBase(nome, titulo, declaracao, parent), descritor_(descritor)
{
}

void TfrmReciboBase::adicionarCamposRecibo()
{
    edtvalor = adicionarTexto(QStringLiteral("Valor"), QStringLiteral("VALOR"), ui::CharCase::Normal);
    mmreferencia = adicionarMemo(QStringLiteral("Referência do Recibo"), QStringLiteral("REFERENCIA"));
    mmreferencia->setCharCase(ui::CharCase::Upper);
    mmreferencia->setMaximumHeight(80);
    CursorNoFimAoEntrar(mmreferencia);
    MaiusculasDigitadas::instalar(mmreferencia);
    edtobservacao = adicionarTexto(QStringLiteral("Observação"), QStringLiteral("OBSERVACAO"));

    btnImprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnImprimir"), btnExcluir);
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    escolherDestino = [] { return EscolherDestinoImpressao(); };
}

bool TfrmReciboBase::conferirValorReferencia(bool recusaNegativo)
{
    const db::Field valor = query1->field(QStringLiteral("VALOR"));
    if (CampoValorObrigatorio(QStringLiteral("Valor do Recibo"), valor.asDouble())) {
        FocarNaPagina(edtvalor);
        return false;
    }
    // A negative amount is no receipt.
    if (recusaNegativo && valor.asDouble() < 0) {
        MensagemAtencao(QStringLiteral("Informe um Valor maior que Zero. Verifique..."));
        FocarNaPagina(edtvalor);
        return false;
    }
    if (CampoTextoObrigatorio(query1->field(QStringLiteral("REFERENCIA")).asString().trimmed(),
                              QStringLiteral("Referência do Recibo"))) {
        FocarNaPagina(mmreferencia);
        return false;
    }
    return true;
}

QString TfrmReciboBase::referenciaLog(const QVariant& codigo) const
{
    return query1->field(QStringLiteral("REFERENCIA")).asString() + QStringLiteral(" ( ") + codigo.toString()
           + QStringLiteral(" )");
}

QString TfrmReciboBase::observacaoLog() const
{
    const db::Field c = query1->field(descritor_.colunaParte);
    return query1->field(descritor_.colunaNomeParte).asString() + QStringLiteral(" ( ")
           + c.asString() + QStringLiteral(" )");
}

void TfrmReciboBase::aposGravar(const QVariant& codigo)
{
    numeroGravado_ = codigo.toInt();
    // A save of the user's own goes on to the print.
    if (origemGravacao() == ui::Trigger::Button
        || (descritor_.imprimeAoGravarPorTecla && origemGravacao() == ui::Trigger::Key))
        imprimirRecibo(numeroGravado_);
}

void TfrmReciboBase::btnImprimirClick()
{
    numeroGravado_ = 0;
    gravar(ui::Trigger::Program);
    if (numeroGravado_ <= 0)
        return;
    imprimirRecibo(numeroGravado_);
    if (descritor_.limpaAposImprimir)
        limpar();
}
