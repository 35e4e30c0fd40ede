#include "parties/consulta_transportadoras.h"

#include "frames/protocolo_pesquisa.h"
#include "parties/pesquisa_transportadora.h"

#include <QCheckBox>

CondicoesConsulta CondicaoDaTransportadora(const QString& apelido, int transportadora, bool todasSemTransportadora)
{
    if (todasSemTransportadora && transportadora <= 0)
        return {};
    return CondicoesConsulta{QStringLiteral(" AND %1.CADASTRO = :TRANSPORTADORA").arg(apelido),
                             {{QStringLiteral("TRANSPORTADORA"), transportadora}}};
}

void TfrmConsultaTransportadoras::completarDeclaracao(DeclaracaoConsulta& d, std::function<CondicoesConsulta()> outras)
{
    const QString apelido = d.apelido;
    d.condicoes = [apelido, outras] {
        CondicoesConsulta c = CondicaoDaTransportadora(apelido, TransportadoraPesquisa, true);
        if (outras) {
            const CondicoesConsulta mais = outras();
            c.sql += mais.sql;
            c.valores.insert(mais.valores);
        }
        return c;
    };
    d.leFiltro = false;
    d.temNovo = false;
    d.teclaOrdemCodigo = Qt::Key_F1;
    d.ordemAoDigitar = [](int ordem, QChar tecla) { return ordem == 1 ? ordem : (tecla.isDigit() ? -1 : 0); };
}

TfrmConsultaTransportadoras::TfrmConsultaTransportadoras(const QString& nomeFormulario, DeclaracaoConsulta declaracao,
                                                         QString colunaNumero, QWidget* parent)
    : TfrmConsultaBase(nomeFormulario, std::move(declaracao), parent), colunaNumero_(std::move(colunaNumero))
{
    resize(780, 460);
}

void TfrmConsultaTransportadoras::screenShown()
{
    TextoPesquisa.clear();
    for (int i = 0; i < caixasOrdem.size(); ++i)
        caixasOrdem[i]->setChecked(i == 0);
    janela().definirOrdem(0);
    TfrmConsultaBase::screenShown();
}

void TfrmConsultaTransportadoras::accept()
{
    const int linha = janela().currentRow();
    const auto valor = [this, linha](const QString& coluna) {
        return linha >= 0 ? janela().value(linha, janela().columnIndex(coluna)) : QVariant();
    };
    const QVariant transportadora = valor(QStringLiteral("CADASTRO"));
    const QVariant numero = valor(colunaNumero_);
    TfrmConsultaBase::accept();
    CodigoSelecionado = transportadora.isNull() ? 0 : transportadora.toInt();
    TextoPesquisa = numero.isNull() ? QString() : QString::number(numero.toInt());
}

void TfrmConsultaTransportadoras::reject()
{
    CodigoSelecionado = 0;
    TextoPesquisa.clear();
    TfrmConsultaBase::reject();
}
