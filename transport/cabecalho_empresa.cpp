#include "transport/cabecalho_empresa.h"

#include "services/parsis.h"

EmpresaCabecalho EmpresaCabecalhoAtual()
{
    const Parsis& p = ParsisEmpresaAtual();
    EmpresaCabecalho e;
    e.instituicao = p.texto(parsis::Coluna::INSTITUICAO);
    e.endereco = p.texto(parsis::Coluna::ENDERECO);
    e.numero = p.texto(parsis::Coluna::NUMERO);
    e.bairro = p.texto(parsis::Coluna::BAIRRO);
    e.cep = p.texto(parsis::Coluna::CEP);
    e.cidade = p.texto(parsis::Coluna::CIDADE);
    e.estado = p.texto(parsis::Coluna::ESTADO);
    e.cnpj = p.texto(parsis::Coluna::CNPJ);
    e.ie = p.texto(parsis::Coluna::IE);
    e.fone = p.texto(parsis::Coluna::FONE);
    e.fax = p.texto(parsis::Coluna::FAX);
    e.email = p.texto(parsis::Coluna::EMAIL);
    e.logomarca = QImage::fromData(p.valor(QStringLiteral("LOGOMARCA")).toByteArray());
    return e;
}
