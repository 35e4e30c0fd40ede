#pragma once
// A station whose user holds rights in more companies than the test's own:
// work that writes into another company checks the right there.
#include "tests/support/modulo_teste.h"

class TesteComAcessoEmpresas : public TesteComModulo {
protected:
    // concederAcesso() for another company.
    QList<int> concederAcessoEmpresa(int empresa, const QStringList& formularios)
    {
        const int atual = EmpresaAtual;
        EmpresaAtual = empresa;
        QList<int> codigos;
        try {
            codigos = concederAcesso(formularios);
        } catch (...) {
            EmpresaAtual = atual;
            throw;
        }
        EmpresaAtual = atual;
        return codigos;
    }
};
